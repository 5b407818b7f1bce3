#pragma once

#include <cstddef>
#include <cstdint>

namespace tsr {

// The bytes of an image, kept in memory of the C allocator so that a buffer
// a decoder made can be taken over without a copy.
class PixelBuffer {
public:
  PixelBuffer() = default;
  ~PixelBuffer();
  PixelBuffer(const PixelBuffer&) = delete;
  PixelBuffer& operator=(const PixelBuffer&) = delete;

  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  uint8_t* data() { return m_data; }
  const uint8_t* data() const { return m_data; }
  uint8_t* begin() { return m_data; }
  uint8_t* end() { return m_data + m_size; }
  const uint8_t* begin() const { return m_data; }
  const uint8_t* end() const { return m_data + m_size; }

  // Kept bytes keep their values, new ones get the value given; throws
  // std::bad_alloc when there is no memory.
  void resize(std::size_t size, uint8_t value);
  // Takes over a buffer of the C allocator (malloc), freed with the buffer.
  void Adopt(uint8_t* data, std::size_t size);

private:
  uint8_t* m_data = nullptr;
  std::size_t m_size = 0;
};

} // namespace tsr
