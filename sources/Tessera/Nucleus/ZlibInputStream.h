#pragma once

#include <Tessera/Nucleus/Stream.h>

#include <memory>
#include <zlib.h>

namespace tsr::impl {

// Inflates zlib data read ahead from a source stream.
class ZlibInputStream : public InputStream {
public:
  ZlibInputStream(InputStream* source, uint32_t size);
  ~ZlibInputStream() override;
  ZlibInputStream(const ZlibInputStream&) = delete;
  ZlibInputStream& operator=(const ZlibInputStream&) = delete;

  std::wstring GetName() const override { return m_source->GetName(); }
  uint32_t GetSize() const override { return m_size; }
  uint32_t GetPosition() const override { return m_position; }
  using InputStream::Read;
  // Fewer bytes than asked when the data or the source ends.
  void Read(void* data, uint32_t size, uint32_t& count) override;

  static constexpr uint32_t kBufferSize = 16384;

private:
  RefCounterPtr<InputStream> m_source;
  z_stream m_zlib{};
  std::unique_ptr<uint8_t[]> m_buffer;
  uint32_t m_size;
  uint32_t m_position = 0;
  bool m_ended = false;
};

} // namespace tsr::impl
