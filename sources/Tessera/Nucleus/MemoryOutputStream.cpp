/*
 * Collects written data in a memory buffer at a movable position. A write replaces what lies there
 * and grows the buffer only when it passes the end.
 */
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/MemoryOutputStream.h>

#include <cstring>
#include <limits>
#include <new>

namespace tsr {

MemoryOutputStream::MemoryOutputStream(const std::wstring& name) : m_name(name) {}

void MemoryOutputStream::Write(const void* data, uint32_t size) {
  if (size == 0)
    return;
  // Computed wide so that a position near the 32-bit limit cannot wrap.
  const uint64_t end = uint64_t(m_position) + size;
  if (end > std::numeric_limits<uint32_t>::max())
    ExceptionStream() << L"Error writing stream \"" << m_name << L"\". Data is too large to fit in memory ("
                      << end << L"b)." << ExceptionEnd;
  if (end > m_buffer.size()) {
    bool resized = true;
    try {
      // A position set past the end leaves a gap that resize fills with zeros: with 10 bytes held,
      // writing 5 at position 15 gives 20 bytes, of which 10 to 14 are zero.
      m_buffer.resize(static_cast<std::size_t>(end));
    } catch (const std::bad_alloc&) {
      resized = false;
    }
    if (!resized)
      ExceptionStream() << L"Error writing stream \"" << m_name << L"\". Data is too large to fit in memory ("
                        << end << L"b)." << ExceptionEnd;
  }
  // Reached only when the buffer is large enough, so a failed write changes neither contents nor
  // position.
  std::memcpy(m_buffer.data() + m_position, data, size);
  m_position = static_cast<uint32_t>(end);
}

void MemoryOutputStream::SetPosition(int32_t offset, RandomAccessOrigin origin) {
  m_position = GetRealPosition(offset, origin);
}

} // namespace tsr
