#pragma once

#include <Tessera/Data/DataPackageRecord.h>

#include <cstdint>
#include <vector>

namespace tsr {
class InputStream;
class OutputStream;
} // namespace tsr

namespace tsr::impl {

// The package directory: a count, then per record the name length, the
// UTF-8 name, the compressed flag, the sizes and the offset.
class DataPackageStructure {
public:
  static void Write(OutputStream& stream, const DataPackageRecord& record);
  static void Write(OutputStream& stream, const std::vector<DataPackageRecord>& records);
  static void Read(InputStream& stream, DataPackageRecord& record);
  // Replaces the list. Counts and names are checked against the stream's size
  // before anything is allocated for them; a record's extent is checked when
  // the record is opened (DataPackageRecordStream).
  static void Read(InputStream& stream, std::vector<DataPackageRecord>& records);
  static uint32_t GetStreamedSize(const DataPackageRecord& record);
  static uint32_t GetStreamedSize(const std::vector<DataPackageRecord>& records);
};

} // namespace tsr::impl
