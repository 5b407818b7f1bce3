#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace Loom {

// A block of bytes from malloc, freed with the object.
class cAutoBuffer {
public:
  using tAllocate = void* (*)(std::size_t size);
  // Where every buffer's memory comes from (malloc unless a test makes it fail).
  static std::atomic<tAllocate>& Allocator() {
    static std::atomic<tAllocate> allocate{[](std::size_t size) { return malloc(size); }};
    return allocate;
  }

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
    mpData = static_cast<unsigned char*>(Allocator().load()(size));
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
