#pragma once

#include <Tessera/Nucleus/FileSystem.h>

namespace tsr::impl {

// A file mapped whole for reading. A read that meets a page the file no
// longer holds (it was cut or rewritten smaller since) is caught, not a
// signal that ends the process.
class MappedFileLinux : public MappedFile {
public:
  MappedFileLinux(const uint8_t* data, uint64_t size) : m_data(data), m_size(size) {}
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
};

} // namespace tsr::impl
