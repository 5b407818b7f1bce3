#include <Tessera/Data/DataPackageStructure.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Stream.h>

#include <algorithm>

namespace tsr::impl {

namespace {

// Fixed bytes of an entry besides its name.
constexpr uint32_t c_EntryFixed = 20;

uint32_t Remaining(const InputStream& stream) {
  const uint32_t size = stream.GetSize();
  const uint32_t position = stream.GetPosition();
  return position < size ? size - position : 0;
}

} // namespace

void DataPackageStructure::Write(OutputStream& stream, const DataPackageRecord& record) {
  const std::string name = CharConv::WToU8(record.name);
  stream.WriteLE<uint32_t>(static_cast<uint32_t>(name.size()));
  stream.WriteString(name);
  stream.WriteLE<uint32_t>(record.compressed ? 1u : 0u);
  stream.WriteLE<uint32_t>(record.uncompressedSize);
  stream.WriteLE<uint32_t>(record.offset);
  stream.WriteLE<uint32_t>(record.storedSize);
}

void DataPackageStructure::Write(OutputStream& stream, const std::vector<DataPackageRecord>& records) {
  stream.WriteLE<uint32_t>(static_cast<uint32_t>(records.size()));
  for (const DataPackageRecord& record : records)
    Write(stream, record);
}

void DataPackageStructure::Read(InputStream& stream, DataPackageRecord& record) {
  // A length beyond the stream's end ends the read with the stream's own error.
  const uint32_t length = stream.ReadLE<uint32_t>();
  std::string name;
  stream.ReadString(length, name);
  record.name = CharConv::U8ToW(name);
  record.compressed = stream.ReadLE<uint32_t>() != 0;
  record.uncompressedSize = stream.ReadLE<uint32_t>();
  record.offset = stream.ReadLE<uint32_t>();
  record.storedSize = stream.ReadLE<uint32_t>();
}

void DataPackageStructure::Read(InputStream& stream, std::vector<DataPackageRecord>& records) {
  // A count the stream cannot hold ends in the stream's own end-of-stream
  // error; no more entries are reserved than the rest of it could hold.
  const uint32_t count = stream.ReadLE<uint32_t>();
  std::vector<DataPackageRecord> list;
  list.reserve(std::min(count, Remaining(stream) / c_EntryFixed));
  for (uint32_t i = 0; i < count; ++i) {
    DataPackageRecord record;
    Read(stream, record);
    list.push_back(std::move(record));
  }
  records.swap(list);
}

uint32_t DataPackageStructure::GetStreamedSize(const DataPackageRecord& record) {
  return static_cast<uint32_t>(CharConv::WToU8(record.name).size()) + c_EntryFixed;
}

uint32_t DataPackageStructure::GetStreamedSize(const std::vector<DataPackageRecord>& records) {
  uint32_t size = 4;
  for (const DataPackageRecord& record : records)
    size += GetStreamedSize(record);
  return size;
}

} // namespace tsr::impl
