/*
 * A wrapper that keeps no size or position of its own: both come from the wrapped stream, so they
 * hold after direct use of it too.
 */
#pragma once

#include <Tessera/Data/DataPackageEncoder.h>
#include <Tessera/Nucleus/Stream.h>

namespace tsr::impl {

// Scrambles what it writes into a package file by file position.
class DataPackageEncoderOutputStream : public OutputRandomAccessStream {
public:
  DataPackageEncoderOutputStream(OutputRandomAccessStream* stream, uint32_t key);

  std::wstring GetName() const override { return m_stream->GetName(); }
  uint32_t GetSize() const override { return m_stream->GetSize(); }
  uint32_t GetPosition() const override { return m_stream->GetPosition(); }
  void Write(const void* data, uint32_t size) override;
  void SetPosition(int32_t offset, RandomAccessOrigin origin) override {
    m_stream->SetPosition(offset, origin);
  }

private:
  RefCounterPtr<OutputRandomAccessStream> m_stream;
  // Holds no running state, so seeking needs no reset: position 261 takes 5 and key byte 1.
  DataPackageEncoder m_encoder;
};

} // namespace tsr::impl
