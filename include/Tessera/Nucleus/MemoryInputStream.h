#pragma once

#include <Tessera/Nucleus/Stream.h>

namespace tsr {

// A named read-only stream over memory the caller keeps alive.
class MemoryInputStream : public InputRandomAccessStream {
public:
  MemoryInputStream(const void* data, uint32_t size, const std::wstring& name);

  std::wstring GetName() const override { return m_name; }
  uint32_t GetSize() const override { return m_size; }
  uint32_t GetPosition() const override { return m_position; }
  using InputStream::Read;
  void Read(void* data, uint32_t size, uint32_t& count) override;
  // No range check: reading at or past the end gives 0 bytes.
  void SetPosition(int32_t offset, RandomAccessOrigin origin) override;

private:
  const uint8_t* m_data;
  uint32_t m_size;
  uint32_t m_position = 0;
  std::wstring m_name;
};

} // namespace tsr
