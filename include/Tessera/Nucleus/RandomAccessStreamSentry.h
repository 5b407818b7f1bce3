/*
 * Wraps a random-access stream in an object that derives only from the sequential interface, so a
 * dynamic cast to the random-access one finds nothing. Name, size, position and data calls all go
 * straight to the wrapped stream. Wrapper and wrapped stream therefore share one position: reading
 * 4 bytes here also moves the original by 4.
 */
#pragma once

#include <Tessera/Nucleus/Stream.h>

namespace tsr::impl {

// Hides random access: the wrapped stream can only be read or written in order.
class RandomAccessStreamSentry {
public:
  static void Create(InputRandomAccessStream* stream, RefCounterPtr<InputStream>& out);
  static void Create(OutputRandomAccessStream* stream, RefCounterPtr<OutputStream>& out);

  class SentryInputStream : public InputStream {
  public:
    explicit SentryInputStream(InputRandomAccessStream* stream) : m_stream(stream) {}
    std::wstring GetName() const override { return m_stream->GetName(); }
    uint32_t GetSize() const override { return m_stream->GetSize(); }
    uint32_t GetPosition() const override { return m_stream->GetPosition(); }
    using InputStream::Read;
    void Read(void* data, uint32_t size, uint32_t& count) override { m_stream->Read(data, size, count); }

  private:
    // The counted pointer keeps the wrapped stream alive as long as the wrapper. It must not be
    // null, as the methods use it unchecked.
    RefCounterPtr<InputRandomAccessStream> m_stream;
  };

  class SentryOutputStream : public OutputStream {
  public:
    explicit SentryOutputStream(OutputRandomAccessStream* stream) : m_stream(stream) {}
    std::wstring GetName() const override { return m_stream->GetName(); }
    uint32_t GetSize() const override { return m_stream->GetSize(); }
    uint32_t GetPosition() const override { return m_stream->GetPosition(); }
    void Write(const void* data, uint32_t size) override { m_stream->Write(data, size); }

  private:
    RefCounterPtr<OutputRandomAccessStream> m_stream;
  };
};

} // namespace tsr::impl
