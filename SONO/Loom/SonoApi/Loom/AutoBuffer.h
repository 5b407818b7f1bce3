#pragma once
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace Loom {

// A block of bytes from malloc, freed with the object.
class cAutoBuffer {
public:
  cAutoBuffer() = default;
  ~cAutoBuffer() { free(mpData); }
  cAutoBuffer(const cAutoBuffer&) = delete;
  cAutoBuffer& operator=(const cAutoBuffer&) = delete;

  // New contents are undefined; false when the memory could not be had (size 0 then).
  bool SetSize(uint32_t size) {
    if (size == mSize)
      return true;
    free(mpData);
    mpData = nullptr;
    mSize = 0;
    if (size == 0)
      return true;
    mpData = static_cast<unsigned char*>(malloc(size));
    if (!mpData)
      return false;
    mSize = size;
    return true;
  }
  void Swap(cAutoBuffer& other) {
    std::swap(mpData, other.mpData);
    std::swap(mSize, other.mSize);
  }
  uint32_t Size() const { return mSize; }
  unsigned char* Data() const { return mpData; }
  unsigned char* operator[](uint32_t i) const { return mpData + i; }

private:
  unsigned char* mpData = nullptr;
  uint32_t mSize = 0;
};

} // namespace Loom
