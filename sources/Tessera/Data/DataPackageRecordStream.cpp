/*
 * Presents one record's stored bytes as a stream of its own over the shared package stream. It
 * keeps its own position and seeks the package stream before taking bytes from it, so reads of
 * several records can be interleaved.
 */
#include <Tessera/Data/DataPackageRecordStream.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/ZlibStreamFactory.h>

#include <algorithm>

namespace tsr::impl {

// The end of the record is summed in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10
// in 32 bits and pass as lying inside the package.
DataPackageRecordStream::DataPackageRecordStream(InputRandomAccessStream* packageStream,
                                                 const DataPackageRecord& record)
    : m_packageStream(packageStream), m_record(record) {
  // The stored bytes must lie in the package; an inflated size must be one
  // that deflate can reach from them. Only this record fails otherwise.
  const bool inside = static_cast<uint64_t>(record.offset) + record.storedSize <= packageStream->GetSize();
  const bool sizesAgree = record.compressed
                              ? ZlibStreamFactory::IsReachableSize(record.storedSize, record.uncompressedSize)
                              : record.uncompressedSize == record.storedSize;
  if (!inside || !sizesAgree)
    ExceptionStream() << L"Data package record is corrupt \"" << GetName() << L"\"." << ExceptionEnd;
}

std::wstring DataPackageRecordStream::GetName() const {
  return m_packageStream->GetName() + L"/" + m_record.name;
}

void DataPackageRecordStream::Read(void* data, uint32_t size, uint32_t& count) {
  // SetPosition refuses a position past the stored size, which keeps this subtraction from
  // wrapping. At the end n is 0 and the read reports a count of 0.
  const uint32_t n = std::min(size, m_record.storedSize - m_position);
  count = 0;
  if (n == 0)
    return;
  m_packageStream->SetPosition(static_cast<int32_t>(m_record.offset + m_position),
                               e_RandomAccessOrigin_Begin);
  m_packageStream->Read(data, n, count);
  m_position += count;
}

void DataPackageRecordStream::SetPosition(int32_t offset, RandomAccessOrigin origin) {
  const uint32_t position = GetRealPosition(offset, origin);
  if (position > m_record.storedSize)
    ExceptionStream() << L"Error setting stream position \"" << GetName() << L"\". Unexpected end of stream."
                      << ExceptionEnd;
  m_position = position;
}

} // namespace tsr::impl
