/*
 * Lists a folder once into a vector, then hands the names out one by one. GetFirstFile restarts
 * the walk, and GetNextFile continues it until the names run out.
 */
#include "LoomDir.h"

#include <string>

#include "LoomStatus.h"
#include "Platform.h"

namespace Loom {

int cLoomDir::GetFirstFile(cString& out, const char* pattern) {
  mFiles.clear();
  mNext = 0;
  std::string all = pattern ? pattern : "";
  size_t slash = all.rfind('/');
  std::string folder = slash == std::string::npos ? std::string("./") : all.substr(0, slash + 1);
  std::string namePattern = slash == std::string::npos ? all : all.substr(slash + 1);
  std::vector<std::string> names;
  if (!Platform::ListFolder(folder, namePattern, names))
    return kNotFound;
  mFiles.assign(names.begin(), names.end());
  return GetNextFile(out);
}

int cLoomDir::GetNextFile(cString& out) {
  if (mNext >= mFiles.size())
    return kNotFound;
  out = mFiles[mNext++];
  return kOk;
}

} // namespace Loom
