/*
 * Reads from a block of memory that is not copied, so the block must stay valid while the stream
 * is in use. At or past the end, a read gives zero bytes.
 */
#include <Tessera/Nucleus/MemoryInputStream.h>

#include <algorithm>
#include <cstring>

namespace tsr {

MemoryInputStream::MemoryInputStream(const void* data, uint32_t size, const std::wstring& name)
    : m_data(static_cast<const uint8_t*>(data)), m_size(size), m_name(name) {}

void MemoryInputStream::Read(void* data, uint32_t size, uint32_t& count) {
  if (m_position >= m_size) {
    count = 0;
    return;
  }
  // The position is below the size here, so the subtraction cannot wrap.
  count = std::min(size, m_size - m_position);
  if (count > 0)
    std::memcpy(data, m_data + m_position, count);
  m_position += count;
}

void MemoryInputStream::SetPosition(int32_t offset, RandomAccessOrigin origin) {
  m_position = GetRealPosition(offset, origin);
}

} // namespace tsr
