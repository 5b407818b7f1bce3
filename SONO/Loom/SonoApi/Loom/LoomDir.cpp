#include "LoomDir.h"

#include <dirent.h>
#include <fnmatch.h>

#include <string>

#include "LoomStatus.h"

namespace Loom {

int cLoomDir::GetFirstFile(cString& out, const char* pattern) {
  mFiles.clear();
  mNext = 0;
  std::string all = pattern ? pattern : "";
  size_t slash = all.rfind('/');
  std::string folder = slash == std::string::npos ? std::string("./") : all.substr(0, slash + 1);
  std::string namePattern = slash == std::string::npos ? all : all.substr(slash + 1);
  DIR* dir = opendir(folder.c_str());
  if (!dir)
    return kNotFound;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] && fnmatch(namePattern.c_str(), entry->d_name, FNM_PERIOD) == 0)
      mFiles.emplace_back(entry->d_name);
  }
  closedir(dir);
  return GetNextFile(out);
}

int cLoomDir::GetNextFile(cString& out) {
  if (mNext >= mFiles.size())
    return kNotFound;
  out = mFiles[mNext++];
  return kOk;
}

} // namespace Loom
