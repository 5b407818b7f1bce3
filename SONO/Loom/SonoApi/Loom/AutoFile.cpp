#include "AutoFile.h"

#include "LoomString.h"
#include "Platform.h"

#include <cstring>

namespace Loom {

cAutoFile::cAutoFile(const char* path, const char* mode) : mpFile(nullptr) {
  if (!path || !mode)
    return;
  // Only a regular file is read; a FIFO would hold the caller for ever.
  mpFile = mode[0] == 'r' && !strchr(mode, '+') ? Platform::OpenRegularFile(path, mode) : fopen(path, mode);
}
cAutoFile::cAutoFile(const cString& path, const char* mode) : cAutoFile(path.c_str(), mode) {}

cAutoFile::~cAutoFile() {
  if (mpFile)
    fclose(mpFile);
}

} // namespace Loom
