#include <Tessera/Data/DataPackageStructure.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/Stream.h>

namespace tsr::impl {

namespace {

// Fixed bytes of an entry besides its name.
constexpr uint32_t c_EntryFixed = 20;
// The largest expansion deflate can give, with room for tiny inputs.
constexpr uint64_t c_MaxInflateRatio = 1032;
constexpr uint64_t c_InflateSlack = 1024;

uint32_t Remaining(const InputStream& stream) {
  const uint32_t size = stream.GetSize();
  const uint32_t position = stream.GetPosition();
  return position < size ? size - position : 0;
}

[[noreturn]] void ThrowCorrupt(const InputStream& stream) {
  ExceptionStream() << L"Data package directory is corrupt \"" << stream.GetName() << L"\"." << ExceptionEnd;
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
  const uint32_t length = stream.ReadLE<uint32_t>();
  if (length > Remaining(stream))
    ThrowCorrupt(stream);
  std::string name;
  stream.ReadString(length, name);
  record.name = CharConv::U8ToW(name);
  record.compressed = stream.ReadLE<uint32_t>() != 0;
  record.uncompressedSize = stream.ReadLE<uint32_t>();
  record.offset = stream.ReadLE<uint32_t>();
  record.storedSize = stream.ReadLE<uint32_t>();
}

void DataPackageStructure::Read(InputStream& stream, std::vector<DataPackageRecord>& records) {
  const uint32_t count = stream.ReadLE<uint32_t>();
  if (static_cast<uint64_t>(count) * c_EntryFixed > Remaining(stream))
    ThrowCorrupt(stream);
  std::vector<DataPackageRecord> list;
  list.reserve(count);
  const uint64_t fileSize = stream.GetSize();
  for (uint32_t i = 0; i < count; ++i) {
    DataPackageRecord record;
    Read(stream, record);
    // Stored bytes must lie in the file; an inflated size must be one that
    // deflate can reach from them.
    if (static_cast<uint64_t>(record.offset) + record.storedSize > fileSize)
      ThrowCorrupt(stream);
    if (record.compressed ? record.uncompressedSize > record.storedSize * c_MaxInflateRatio + c_InflateSlack
                          : record.uncompressedSize != record.storedSize)
      ThrowCorrupt(stream);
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
