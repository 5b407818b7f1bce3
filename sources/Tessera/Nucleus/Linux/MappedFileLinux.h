#pragma once

#include <Tessera/Nucleus/FileSystem.h>

namespace tsr::impl {

// A file mapped whole for reading, with a descriptor of the file (owned) to
// check its size by. A read that meets a page the file no longer holds (it
// was cut or rewritten smaller since) is caught, not a signal that ends the
// process; one that ends past the file's end fails even where the page the
// end lies in is still there.
class MappedFileLinux : public MappedFile {
public:
  MappedFileLinux(const uint8_t* data, uint64_t size, int fd) : m_data(data), m_size(size), m_fd(fd) {}
  ~MappedFileLinux() override;
  MappedFileLinux(const MappedFileLinux&) = delete;
  MappedFileLinux& operator=(const MappedFileLinux&) = delete;

  const uint8_t* GetData() const override { return m_data; }
  uint64_t GetSize() const override { return m_size; }
  bool Read(uint64_t offset, std::size_t size,
            const std::function<void(const uint8_t*)>& copy) const override;

private:
  const uint8_t* m_data;
  uint64_t m_size;
  int m_fd;
};

} // namespace tsr::impl
