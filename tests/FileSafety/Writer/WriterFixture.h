#pragma once
// What the writer's tests share: the entries of a folder, and a piece of
// work run in a child process that may be stopped.
#include "Support/StopAtFileOperation.h"
#include "Support/TestSupport.h"

#include <dirent.h>
#include <set>
#include <string>

namespace writertest {

// Every name in the folder, hidden ones and those of any kind included.
inline std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir))
      if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
        names.insert(entry->d_name);
    closedir(dir);
  }
  return names;
}

// Runs the work in a child process, which ends with 0 after it; the wait
// status.
template <class Work> int InChild(Work work) {
  return mwtest::StatusInChild([&] {
    work();
    return 0;
  });
}

} // namespace writertest
