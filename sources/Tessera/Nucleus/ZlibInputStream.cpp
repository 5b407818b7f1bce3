/*
 * Inflates zlib data while it is being read. Read fills a buffer from the source, inflates
 * straight into the caller's memory and keeps unused input for the next call. The source may
 * therefore stand beyond the end of the zlib data afterwards. The size reported is the one given
 * at creation and is not checked against the data.
 */
#include "Nucleus/ZlibInputStream.h"

#include "Nucleus/ZlibError.h"

#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/ZlibStreamFactory.h>

namespace tsr {

void ZlibStreamFactory::CreateInputStream(InputStream* source, uint32_t size,
                                          RefCounterPtr<InputStream>& out) {
  out = new impl::ZlibInputStream(source, size);
}

namespace {
// The largest expansion deflate can give, with room for tiny inputs.
constexpr uint64_t c_MaxInflateRatio = 1032;
constexpr uint64_t c_InflateSlack = 1024;
} // namespace

// Tells whether a stated size is possible at all: 100 compressed bytes can pass for at most 100 *
// 1032 + 1024 = 104224.
bool ZlibStreamFactory::IsReachableSize(uint64_t compressedSize, uint64_t inflatedSize) {
  return inflatedSize <= compressedSize * c_MaxInflateRatio + c_InflateSlack;
}

namespace impl {

ZlibInputStream::ZlibInputStream(InputStream* source, uint32_t size)
    : m_source(source), m_buffer(new uint8_t[kBufferSize]), m_size(size) {
  const int result = inflateInit(&m_zlib);
  if (result != Z_OK)
    ExceptionStream() << L"Error initializing zip stream \"" << m_source->GetName() << L"\". "
                      << GetZlibErrorString(result) << ExceptionEnd;
}

ZlibInputStream::~ZlibInputStream() {
  inflateEnd(&m_zlib);
}

void ZlibInputStream::Read(void* data, uint32_t size, uint32_t& count) {
  count = 0;
  if (size == 0 || m_ended)
    return;
  m_zlib.next_out = static_cast<Bytef*>(data);
  m_zlib.avail_out = size;
  while (m_zlib.avail_out > 0) {
    // Refilled only when used up, because next_in still points into the buffer.
    if (m_zlib.avail_in == 0) {
      uint32_t read = 0;
      m_source->Read(m_buffer.get(), kBufferSize, read);
      // A source that runs dry is no error here; the caller sees a short count.
      if (read == 0)
        break;
      m_zlib.next_in = m_buffer.get();
      m_zlib.avail_in = read;
    }
    const int result = inflate(&m_zlib, Z_NO_FLUSH);
    if (result == Z_STREAM_END) {
      // Remembered so that later reads give zero bytes without calling inflate again.
      m_ended = true;
      break;
    }
    if (result != Z_OK)
      ExceptionStream() << L"Error decompressing zip stream \"" << GetName() << L"\". "
                        << GetZlibErrorString(result) << ExceptionEnd;
  }
  count = size - m_zlib.avail_out;
  m_position += count;
}

} // namespace impl
} // namespace tsr
