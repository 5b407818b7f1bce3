/*
 * Opens a package file and serves its records as streams by name. The constructor reads the header
 * from the bare file first, because its key is needed to wrap the file in the encoder stream, and
 * then reads the record table through that wrapper. Lookups go through a lower-cased index into
 * the record list, and the records opened from it share the one package stream.
 */
#include <Tessera/Data/DataPackageEncoderInputStream.h>
#include <Tessera/Data/DataPackageHeader.h>
#include <Tessera/Data/DataPackageReader.h>
#include <Tessera/Data/DataPackageRecordStream.h>
#include <Tessera/Data/DataPackageStructure.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/RandomAccessStreamSentry.h>
#include <Tessera/Nucleus/ZlibStreamFactory.h>

namespace tsr::impl {

DataPackageReader::DataPackageReader(const std::wstring& path) : m_packagePath(path) {
  RefCounterPtr<InputRandomAccessStream> file;
  FileSystem::Instance().OpenInputFileStream(path, file);
  DataPackageHeader::Read(*file, m_key, m_resourceVersion);
  // Records are copied out of a mapping of the package where it can be made:
  // of the file the stream has open, so that both read the same one.
  RefCounterPtr<MappedFile> map;
  FileSystem::Instance().MapInputFile(*file, map);
  m_packageStream = new DataPackageEncoderInputStream(file, m_key, map);
  DataPackageStructure::Read(*m_packageStream, m_records);
  for (std::size_t i = 0; i < m_records.size(); ++i)
    m_search.emplace(CreateRecordSearchKey(m_records[i].name), i); // the first of equal names stays
  LogStream(e_LogRecord_Info) << L"Game data package opened. Path: " << path;
}

DataPackageReader::~DataPackageReader() {
  m_packageStream = nullptr;
  m_search.clear();
  m_records.clear();
  LogStream(e_LogRecord_Info) << L"Game data package closed. Path: " << m_packagePath;
}

std::wstring DataPackageReader::CreateRecordSearchKey(const std::wstring& name) {
  return CharConv::ToLower(name);
}

const DataPackageRecord* DataPackageReader::FindPackageRecord(const std::wstring& name) const {
  const std::wstring key = CreateRecordSearchKey(name);
  const std::size_t last = key.find_last_of(L"./\\");
  // A name without a dot in its last element is matched by prefix first: "img/logo" searches from
  // "img/logo." and lands on "img/logo.jpg" ahead of "img/logo.png". A dot in a folder, as in
  // "v1.2/logo", does not count as an extension.
  if (last == std::wstring::npos || key[last] != L'.') {
    const std::wstring prefix = key + L".";
    const auto it = m_search.lower_bound(prefix);
    if (it != m_search.end() && it->first.compare(0, prefix.size(), prefix) == 0)
      return &m_records[it->second];
  }
  // The exact name comes last for a name without an extension, so a record stored without one is
  // still found.
  const auto it = m_search.find(key);
  return it == m_search.end() ? nullptr : &m_records[it->second];
}

void DataPackageReader::OpenRecord(InputRandomAccessStream* packageStream, const DataPackageRecord& record,
                                   RefCounterPtr<InputStream>& stream) {
  RefCounterPtr<DataPackageRecordStream> recordStream = new DataPackageRecordStream(packageStream, record);
  // A record stored plain though its kind may be compressed gets the sentry, so that callers read
  // it in order as they would a compressed one. Plain records of the other kinds hand out the
  // record stream itself.
  if (record.compressed)
    ZlibStreamFactory::CreateInputStream(recordStream, record.uncompressedSize, stream);
  else if (DataPackageRecord::CanBeCompressed(record.name))
    RandomAccessStreamSentry::Create(recordStream, stream);
  else
    stream = recordStream;
}

bool DataPackageReader::OpenRecordDataStream(const std::wstring& name,
                                             RefCounterPtr<InputStream>& stream) const {
  const DataPackageRecord* record = FindPackageRecord(name);
  if (!record)
    return false;
  OpenRecord(m_packageStream, *record, stream);
  return true;
}

} // namespace tsr::impl
