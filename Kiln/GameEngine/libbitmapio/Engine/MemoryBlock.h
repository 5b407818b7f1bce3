#pragma once
#include <cstring>

// Position and length bookkeeping shared by the files that live in a block of memory (internal).
namespace Engine {
namespace MemoryBlock {

// Copies up to size bytes from position out of a block of length bytes and moves position on.
inline long ReadAt(const unsigned char* data, long length, long& position, void* buffer, long size) {
  if (size <= 0 || position < 0 || position >= length)
    return 0;
  long count = length - position;
  if (size < count)
    count = size;
  std::memcpy(buffer, data + position, static_cast<size_t>(count));
  position += count;
  return count;
}

// Copies size bytes in at position (the block must hold them), zeroing any gap after length, and
// moves position and length on.
inline void WriteAt(unsigned char* data, long& length, long& position, const void* buffer, long size) {
  if (position > length)
    std::memset(data + length, 0, static_cast<size_t>(position - length));
  std::memcpy(data + position, buffer, static_cast<size_t>(size));
  position += size;
  if (position > length)
    length = position;
}

// The position after a seek from the start (0) or the current position (1); the end (2) goes to length.
inline long SeekPosition(long position, long length, long offset, int origin) {
  if (origin == 0)
    return offset;
  if (origin == 1)
    return position + offset;
  if (origin == 2)
    return length;
  return position;
}

} // namespace MemoryBlock
} // namespace Engine
