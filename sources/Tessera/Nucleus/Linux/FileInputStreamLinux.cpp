/*
 * Reads a regular file through a descriptor, keeping its own position and one buffer that
 * remembers which part of the file it holds. Read first takes what the buffer has, then either
 * refills it or reads straight into the caller's memory. SetPosition changes only the position, so
 * going back within the buffered range needs no new read. A count below the size asked for means
 * the end of the file; errors throw.
 */
#include "Nucleus/Linux/FileInputStreamLinux.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileFault.h>

#include <FileSafety/RegularFile.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwctype>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tsr::impl {

namespace {

// Reads below this size are served from the buffer, larger ones bypass it.
constexpr std::size_t kBufferSize = 16 * 1024;

} // namespace

FileInputStreamLinux::FileInputStreamLinux(const std::wstring& path) : m_name(path) {
  // Only a regular file is read; a FIFO or a device is refused at once.
  int error = 0;
  m_fd = filesafety::OpenRegularFile(CharConv::WToU8(path).c_str(), error);
  if (m_fd < 0)
    ThrowError(L"Error opening stream", L" ", error);
}

FileInputStreamLinux::~FileInputStreamLinux() {
  close(m_fd);
}

void FileInputStreamLinux::ThrowError(const wchar_t* what, const wchar_t* separator, int error) const {
  // Null for an ordinary errno value, whose text then comes from strerror.
  const char* kind = filesafety::KindWords(error);
  std::wstring words = CharConv::AToW(kind ? kind : std::strerror(error));
  if (kind)
    words[0] = static_cast<wchar_t>(std::towupper(words[0]));
  FileExceptionStream({m_name, false, words})
      << what << L" \"" << m_name << L"\"." << separator << words << L"." << ExceptionEnd;
}

std::size_t FileInputStreamLinux::ReadAt(uint64_t position, uint8_t* data, std::size_t size) const {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = pread(m_fd, data + done, size - done, static_cast<off_t>(position + done));
    // A signal came before any byte was read; the same read is tried again.
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      ThrowError(L"Error reading stream", L" ", errno);
    if (n == 0)
      break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void FileInputStreamLinux::Read(void* data, uint32_t size, uint32_t& count) {
  count = 0;
  auto* out = static_cast<uint8_t*>(data);
  std::size_t done = 0;
  // What the buffer already holds from the position on.
  if (m_position >= m_bufferStart && m_position < m_bufferStart + m_bufferFill) {
    // With 50 bytes buffered from 100 on, a read of 30 at 140 has offset 40 and takes 10 bytes
    // here; the other 20 come from a refill that starts at 150.
    const std::size_t offset = static_cast<std::size_t>(m_position - m_bufferStart);
    done = std::min<std::size_t>(size, m_bufferFill - offset);
    std::memcpy(out, m_buffer.get() + offset, done);
  }
  if (done < size) {
    const std::size_t rest = size - done;
    if (rest >= kBufferSize) {
      done += ReadAt(m_position + done, out + done, rest);
    } else {
      if (!m_buffer)
        m_buffer.reset(new uint8_t[kBufferSize]);
      // Marks the buffer empty before it is overwritten: if ReadAt throws halfway, the old range
      // must not pass for valid.
      m_bufferFill = 0;
      m_bufferStart = m_position + done;
      m_bufferFill = ReadAt(m_bufferStart, m_buffer.get(), kBufferSize);
      const std::size_t part = std::min(rest, m_bufferFill);
      std::memcpy(out + done, m_buffer.get(), part);
      done += part;
    }
  }
  // Moved only after all reads succeeded, so a read that throws leaves the position where it was.
  m_position += done;
  count = static_cast<uint32_t>(done);
}

void FileInputStreamLinux::SetPosition(int32_t offset, RandomAccessOrigin origin) {
  int64_t base = 0;
  if (origin == e_RandomAccessOrigin_Current)
    base = static_cast<int64_t>(m_position);
  else if (origin == e_RandomAccessOrigin_End)
    base = GetSize();
  // Added in 64 bits, so a 32-bit offset cannot overflow the sum.
  const int64_t target = base + offset;
  if (target < 0)
    ThrowError(L"Error setting stream position", L"  ", EINVAL);
  m_position = static_cast<uint64_t>(target);
}

uint32_t FileInputStreamLinux::GetSize() const {
  struct stat status;
  if (fstat(m_fd, &status) != 0)
    ThrowError(L"Error getting stream position", L"  ", errno);
  return static_cast<uint32_t>(status.st_size);
}

} // namespace tsr::impl
