#pragma once

#include <Tessera/Data/DataPackageEncoder.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/Stream.h>

namespace tsr::impl {

// Unscrambles what it reads from a package file by file position. It is the
// file's only user once made: size and position are kept here, and seeks to
// where the file already stands are left out. Given the file mapped (of the
// stream's size), reads copy from the mapping, unscrambling on the way; once a
// read finds the file cut under the mapping, every read goes to the file, so a
// package cut or rewritten while open gives a short read, never a signal.
class DataPackageEncoderInputStream : public InputRandomAccessStream {
public:
  DataPackageEncoderInputStream(InputRandomAccessStream* stream, uint32_t key, MappedFile* map = nullptr);
  ~DataPackageEncoderInputStream() override;

  std::wstring GetName() const override { return m_stream->GetName(); }
  uint32_t GetSize() const override { return m_size; }
  uint32_t GetPosition() const override { return m_position; }
  using InputStream::Read;
  void Read(void* data, uint32_t size, uint32_t& count) override;
  void SetPosition(int32_t offset, RandomAccessOrigin origin) override;

private:
  RefCounterPtr<InputRandomAccessStream> m_stream;
  RefCounterPtr<MappedFile> m_map;
  DataPackageEncoder m_encoder;
  uint32_t m_size;
  uint32_t m_position;
};

} // namespace tsr::impl
