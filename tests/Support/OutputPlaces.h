#pragma once
// What may lie where a file is to be written, besides a regular file: a
// FIFO, a character device, a folder, a symbolic link to a file.
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace mwtest {

enum class OutputPlace { Fifo, Device, Folder, Link };

inline const OutputPlace c_OutputPlaces[] = {OutputPlace::Fifo, OutputPlace::Device, OutputPlace::Folder,
                                             OutputPlace::Link};

inline const char* Describe(OutputPlace place) {
  switch (place) {
  case OutputPlace::Fifo:
    return "a FIFO";
  case OutputPlace::Device:
    return "a character device";
  case OutputPlace::Folder:
    return "a folder";
  case OutputPlace::Link:
    return "a symbolic link to a file";
  }
  return "";
}

// The file type (S_IFMT bits) of the place.
inline mode_t TypeOf(OutputPlace place) {
  switch (place) {
  case OutputPlace::Fifo:
    return S_IFIFO;
  case OutputPlace::Device:
    return S_IFCHR;
  case OutputPlace::Folder:
    return S_IFDIR;
  case OutputPlace::Link:
    return S_IFLNK;
  }
  return 0;
}

// The file type at the path, links not followed; 0 when nothing is there.
inline mode_t TypeAt(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

// Puts the place at the path, in place of a file there: a folder holds the
// file "inside", a link leads to PATH.linked, which holds "linked".
inline void PutOutputPlace(OutputPlace place, const std::string& path) {
  unlink(path.c_str());
  switch (place) {
  case OutputPlace::Fifo:
    ASSERT_EQ(0, mkfifo(path.c_str(), 0600)) << path;
    break;
  case OutputPlace::Device:
    // The same device as /dev/null.
    ASSERT_EQ(0, mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3))) << "make a device (as root): " << path;
    break;
  case OutputPlace::Folder:
    ASSERT_EQ(0, mkdir(path.c_str(), 0700)) << path;
    WriteFile(path + "/inside", "inside");
    break;
  case OutputPlace::Link:
    WriteFile(path + ".linked", "linked");
    ASSERT_EQ(0, symlink((path + ".linked").c_str(), path.c_str())) << path;
    break;
  }
}

} // namespace mwtest
