#include "AutoFile.h"

#include "LoomString.h"

namespace Loom {

cAutoFile::cAutoFile(const char* path, const char* mode)
    : mpFile(path && mode ? fopen(path, mode) : nullptr) {}
cAutoFile::cAutoFile(const cString& path, const char* mode) : cAutoFile(path.c_str(), mode) {}

cAutoFile::~cAutoFile() {
  if (mpFile)
    fclose(mpFile);
}

} // namespace Loom
