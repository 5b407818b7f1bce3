/*
 * Deflates what is written into a buffer that goes to the target whenever it is full. The zlib
 * data is complete only after FlushZlibStream, which the destructor calls if nobody did. Call it
 * directly to learn of a failing target, since the destructor swallows that exception.
 */
#include "Nucleus/ZlibOutputStream.h"

#include "Nucleus/ZlibError.h"

#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/ZlibStreamFactory.h>

namespace tsr {

void ZlibStreamFactory::CreateOutputStream(OutputStream* target, RefCounterPtr<OutputStream>& out) {
  out = new impl::ZlibOutputStream(target);
}

namespace impl {

ZlibOutputStream::ZlibOutputStream(OutputStream* target)
    : m_target(target), m_buffer(new uint8_t[kBufferSize]) {
  const int result = deflateInit(&m_zlib, Z_DEFAULT_COMPRESSION);
  if (result != Z_OK)
    ExceptionStream() << L"Error initializing zip stream \"" << m_target->GetName() << L"\". "
                      << GetZlibErrorString(result) << ExceptionEnd;
  m_zlib.next_out = m_buffer.get();
  m_zlib.avail_out = kBufferSize;
}

ZlibOutputStream::~ZlibOutputStream() {
  try {
    // Must come before deflateEnd, which frees the state that finishing needs.
    FlushZlibStream();
  } catch (const Exception&) {
    // Already logged when raised; a destructor cannot pass it on.
  }
  deflateEnd(&m_zlib);
}

void ZlibOutputStream::WriteBuffer() {
  const uint32_t filled = kBufferSize - m_zlib.avail_out;
  // Reset before the target is called, so that a throwing target does not get the same bytes
  // twice.
  m_zlib.next_out = m_buffer.get();
  m_zlib.avail_out = kBufferSize;
  if (filled > 0)
    m_target->Write(m_buffer.get(), filled);
}

void ZlibOutputStream::Write(const void* data, uint32_t size) {
  if (size == 0)
    return;
  if (m_finished)
    ExceptionStream() << L"Error writing stream \"" << GetName() << L"\". The zip stream is already finished."
                      << ExceptionEnd;
  // zlib's pointer may lack const, but deflate does not change its input.
  m_zlib.next_in = static_cast<Bytef*>(const_cast<void*>(data));
  m_zlib.avail_in = size;
  while (m_zlib.avail_in > 0) {
    if (deflate(&m_zlib, Z_NO_FLUSH) == Z_STREAM_ERROR)
      ExceptionStream() << L"Error writing stream \"" << GetName() << L"\". "
                        << GetZlibErrorString(Z_STREAM_ERROR) << ExceptionEnd;
    // Emptied as soon as it is full, so deflate has room on the next call.
    if (m_zlib.avail_out == 0)
      WriteBuffer();
  }
  // Counts bytes before compression, which is what size and position report.
  m_total += size;
}

void ZlibOutputStream::FlushZlibStream() {
  if (m_finished)
    return;
  // Set before the work, so that the destructor does not try again after a failure.
  m_finished = true;
  m_zlib.avail_in = 0;
  for (;;) {
    const int result = deflate(&m_zlib, Z_FINISH);
    // Z_OK means more output is waiting, so the full buffer is passed on and deflate called again.
    // At Z_STREAM_END the last, partly filled buffer goes out.
    if (result == Z_STREAM_END || m_zlib.avail_out == 0)
      WriteBuffer();
    if (result != Z_OK)
      break; // the end, or a state that cannot finish
  }
}

} // namespace impl
} // namespace tsr
