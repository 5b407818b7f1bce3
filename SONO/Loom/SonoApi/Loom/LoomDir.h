#pragma once
#include <cstdint>
#include <vector>

#include "LoomString.h"

namespace Loom {

// Lists the files of a folder that match a pattern ("folder/*.SNO").
class cLoomDir {
public:
  virtual ~cLoomDir() = default;
  int GetFirstFile(cString& out, const char* pattern);
  int GetNextFile(cString& out);

private:
  std::vector<cString> mFiles;
  size_t mNext = 0;
};

} // namespace Loom
