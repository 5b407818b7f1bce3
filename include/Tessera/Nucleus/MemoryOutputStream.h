#pragma once

#include <Tessera/Nucleus/Stream.h>

namespace tsr {

// A named stream into a growing buffer.
class MemoryOutputStream : public OutputRandomAccessStream {
public:
  explicit MemoryOutputStream(const std::wstring& name);

  const std::vector<uint8_t>& GetData() const { return m_buffer; }
  std::wstring GetName() const override { return m_name; }
  uint32_t GetSize() const override { return static_cast<uint32_t>(m_buffer.size()); }
  uint32_t GetPosition() const override { return m_position; }
  // Stores at the position; bytes beyond the written range are kept.
  void Write(const void* data, uint32_t size) override;
  void SetPosition(int32_t offset, RandomAccessOrigin origin) override;

private:
  std::vector<uint8_t> m_buffer;
  uint32_t m_position = 0;
  std::wstring m_name;
};

} // namespace tsr
