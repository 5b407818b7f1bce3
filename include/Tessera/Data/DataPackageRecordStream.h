#pragma once

#include <Tessera/Data/DataPackageRecord.h>
#include <Tessera/Nucleus/Stream.h>

namespace tsr::impl {

// The stored bytes of one record, read through the package's shared
// unscrambling stream; keeps the package file open.
class DataPackageRecordStream : public InputRandomAccessStream {
public:
  // Throws when the record's bytes lie past the package's end or its sizes
  // disagree.
  DataPackageRecordStream(InputRandomAccessStream* packageStream, const DataPackageRecord& record);

  std::wstring GetName() const override;
  uint32_t GetSize() const override { return m_record.storedSize; }
  uint32_t GetPosition() const override { return m_position; }
  using InputStream::Read;
  void Read(void* data, uint32_t size, uint32_t& count) override;
  // Throws beyond the stored size, keeping the position.
  void SetPosition(int32_t offset, RandomAccessOrigin origin) override;

  const DataPackageRecord& GetRecord() const { return m_record; }
  InputRandomAccessStream* GetPackageStream() const { return m_packageStream; }

private:
  RefCounterPtr<InputRandomAccessStream> m_packageStream;
  DataPackageRecord m_record;
  uint32_t m_position = 0;
};

} // namespace tsr::impl
