#pragma once

#include <Tessera/Nucleus/Stream.h>

#include <memory>
#include <zlib.h>

namespace tsr::impl {

// Deflates into a target stream at the default level.
class ZlibOutputStream : public OutputStream {
public:
  explicit ZlibOutputStream(OutputStream* target);
  // Finishes the zlib data; a failure of the target is logged, not thrown.
  ~ZlibOutputStream() override;
  ZlibOutputStream(const ZlibOutputStream&) = delete;
  ZlibOutputStream& operator=(const ZlibOutputStream&) = delete;

  std::wstring GetName() const override { return m_target->GetName(); }
  uint32_t GetSize() const override { return m_total; }
  uint32_t GetPosition() const override { return m_total; }
  void Write(const void* data, uint32_t size) override;
  // Ends the zlib data; later writes throw.
  void FlushZlibStream();

  static constexpr uint32_t kBufferSize = 16384;

private:
  void WriteBuffer();

  RefCounterPtr<OutputStream> m_target;
  z_stream m_zlib{};
  std::unique_ptr<uint8_t[]> m_buffer;
  uint32_t m_total = 0;
  bool m_finished = false;
};

} // namespace tsr::impl
