#pragma once
#include <cstdint>

namespace Loom {

// Byte source of the library. Statuses: 0 success, 2 not found or not open, 3 not supported.
class cIReader {
public:
  virtual ~cIReader() = default;
  virtual int OpenReader() = 0;
  virtual int CloseReader() = 0;
  virtual int Read(void* buffer, uint32_t length, uint32_t& count) = 0;
};

class cISeek {
public:
  virtual ~cISeek() = default;
  // 0xFFFFFFFF positions at the end.
  virtual int Seek(uint32_t position, uint32_t* newPosition) = 0;
  virtual int GetDataLength(uint32_t& length) = 0;
};

} // namespace Loom
