#pragma once

#include <Tessera/Nucleus/Stream.h>

#include <cstdint>
#include <memory>

namespace tsr::impl {

// A file opened for reading. Reads go to the file at the stream's own
// position (pread), so a seek costs nothing; small reads are served from a
// buffer, large ones go straight into the caller's memory.
class FileInputStreamLinux : public InputRandomAccessStream {
public:
  explicit FileInputStreamLinux(const std::wstring& path);
  ~FileInputStreamLinux() override;
  FileInputStreamLinux(const FileInputStreamLinux&) = delete;
  FileInputStreamLinux& operator=(const FileInputStreamLinux&) = delete;

  std::wstring GetName() const override { return m_name; }
  uint32_t GetSize() const override;
  uint32_t GetPosition() const override { return static_cast<uint32_t>(m_position); }
  using InputStream::Read;
  void Read(void* data, uint32_t size, uint32_t& count) override;
  // Past the end is allowed (reads there find nothing); before the start throws.
  void SetPosition(int32_t offset, RandomAccessOrigin origin) override;

  int GetDescriptor() const { return m_fd; }

private:
  // The error number's text; a negative one says the path is no regular file.
  [[noreturn]] void ThrowError(const wchar_t* what, const wchar_t* separator, int error) const;
  // Reads at the file position given until size bytes or the end; the count read.
  std::size_t ReadAt(uint64_t position, uint8_t* data, std::size_t size) const;

  std::wstring m_name;
  int m_fd = -1;
  uint64_t m_position = 0;
  // The bytes of the file from m_bufferStart, m_bufferFill of them.
  std::unique_ptr<uint8_t[]> m_buffer;
  uint64_t m_bufferStart = 0;
  std::size_t m_bufferFill = 0;
};

} // namespace tsr::impl
