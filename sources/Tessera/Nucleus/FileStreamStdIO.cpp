/*
 * Wraps a C library file handle as a seekable stream and turns failing calls into exceptions that
 * carry the file name and the system's error text. The constructor opens the handle or throws, so
 * the other methods use it without a check. Reading, writing and seeking share the handle's one
 * position, which GetSize moves to the end and then puts back.
 */
#include "Nucleus/FileStreamStdIO.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileFault.h>

#include <cerrno>
#include <cstring>

namespace tsr::impl {

FileStreamStdIO::FileStreamStdIO(const std::wstring& path, const char* mode) : m_name(path) {
  m_file = std::fopen(CharConv::WToU8(path).c_str(), mode);
  if (!m_file)
    ThrowError(L"Error opening stream", L" ", errno);
}

FileStreamStdIO::~FileStreamStdIO() {
  std::fflush(m_file);
  std::fclose(m_file);
}

void FileStreamStdIO::ThrowError(const wchar_t* what, const wchar_t* separator, int error) const {
  const std::wstring words = CharConv::AToW(std::strerror(error));
  FileExceptionStream({m_name, false, words})
      << what << L" \"" << m_name << L"\"." << separator << words << L"." << ExceptionEnd;
}

void FileStreamStdIO::Read(void* data, uint32_t size, uint32_t& count) {
  count = static_cast<uint32_t>(std::fread(data, 1, size, m_file));
  // A short count alone is no error: with 10 bytes left, a read of 16 returns normally with count
  // 10.
  if (count < size && std::ferror(m_file)) {
    // Saved first, since the calls that follow may change errno. The handle's error flag is
    // cleared so that a later short read at the end of the file is not taken for this failure.
    const int error = errno;
    std::clearerr(m_file);
    ThrowError(L"Error reading stream", L" ", error);
  }
}

void FileStreamStdIO::Write(const void* data, uint32_t size) {
  if (size == 0)
    return;
  if (std::fwrite(data, 1, size, m_file) != size) {
    const int error = errno;
    std::clearerr(m_file);
    ThrowError(L"Error writing stream", L" ", error);
  }
}

void FileStreamStdIO::Seek(long offset, int whence) const {
  if (std::fseek(m_file, offset, whence) != 0)
    ThrowError(L"Error setting stream position", L"  ", errno);
}

void FileStreamStdIO::SetPosition(int32_t offset, RandomAccessOrigin origin) {
  switch (origin) {
  case e_RandomAccessOrigin_Current:
    Seek(offset, SEEK_CUR);
    break;
  case e_RandomAccessOrigin_End:
    Seek(offset, SEEK_END);
    break;
  // An origin other than current or end counts from the start.
  default:
    Seek(offset, SEEK_SET);
    break;
  }
}

uint32_t FileStreamStdIO::GetPosition() const {
  const long position = std::ftell(m_file);
  if (position < 0)
    ThrowError(L"Error getting stream position", L"  ", errno);
  return static_cast<uint32_t>(position);
}

uint32_t FileStreamStdIO::GetSize() const {
  const uint32_t position = GetPosition();
  Seek(0, SEEK_END);
  const uint32_t size = GetPosition();
  Seek(static_cast<long>(position), SEEK_SET);
  return size;
}

} // namespace tsr::impl
