/*
 * Owns pixel bytes in a malloc block, so Adopt can take over C allocations without copying.
 */
#include <Tessera/Imaging/PixelBuffer.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace tsr {

PixelBuffer::~PixelBuffer() {
  std::free(m_data);
}

void PixelBuffer::resize(std::size_t size, uint8_t value) {
  if (size == m_size)
    return;
  if (size == 0) {
    std::free(m_data);
    m_data = nullptr;
    m_size = 0;
    return;
  }
  auto* grown = static_cast<uint8_t*>(std::realloc(m_data, size));
  // A failed realloc leaves the old block valid, and the members still describe it.
  if (!grown)
    throw std::bad_alloc();
  if (size > m_size)
    std::memset(grown + m_size, value, size - m_size);
  m_data = grown;
  m_size = size;
}

// The block must come from malloc, since it is later passed to realloc or free.
void PixelBuffer::Adopt(uint8_t* data, std::size_t size) {
  std::free(m_data);
  m_data = data;
  m_size = data ? size : 0;
}

} // namespace tsr
