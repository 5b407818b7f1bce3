/*
 * Declares a stream that reads, writes and seeks over one C library file handle, held from
 * construction to destruction.
 */
#pragma once

#include <Tessera/Nucleus/Stream.h>

#include <cstdio>

namespace tsr::impl {

// A file opened through the C library, readable or writable by its mode.
class FileStreamStdIO : public InputRandomAccessStream, public OutputRandomAccessStream {
public:
  FileStreamStdIO(const std::wstring& path, const char* mode);
  ~FileStreamStdIO() override;

  std::wstring GetName() const override { return m_name; }
  uint32_t GetSize() const override;
  uint32_t GetPosition() const override;
  using InputStream::Read;
  void Read(void* data, uint32_t size, uint32_t& count) override;
  void Write(const void* data, uint32_t size) override;
  void SetPosition(int32_t offset, RandomAccessOrigin origin) override;

private:
  // Takes the error number as an argument, so that a caller can save errno before cleaning up.
  [[noreturn]] void ThrowError(const wchar_t* what, const wchar_t* separator, int error) const;
  // Const, since it moves the handle's position but changes no member; GetSize relies on that.
  void Seek(long offset, int whence) const;

  std::wstring m_name;
  std::FILE* m_file = nullptr;
};

} // namespace tsr::impl
