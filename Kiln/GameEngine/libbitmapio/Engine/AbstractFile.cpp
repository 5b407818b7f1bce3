/*
 * Derives size and relative skip from Seek and Tell; GetSize restores the position afterwards.
 */
#include "Engine/AbstractFile.h"

namespace Engine {

long CAbstractFile::GetSize() {
  long position = Tell();
  Seek(0, 2);
  long size = Tell();
  Seek(position, 0);
  return size;
}

long CAbstractFile::Skip(long count) {
  return Seek(count, 1);
}

} // namespace Engine
