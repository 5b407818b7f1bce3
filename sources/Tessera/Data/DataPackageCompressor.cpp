/*
 * Packs a folder into a single package file: a header, a directory of records, then the contents
 * of the files. The source tree is walked first to collect the records, because the room for the
 * directory has to be known before the first content is written. Contents go through a stream that
 * scrambles them by position, and the directory is filled in last, when offsets and sizes are
 * known. Progress is reported to the sink if there is one.
 */
#include <Tessera/Data/DataPackageCompressor.h>
#include <Tessera/Data/DataPackageEncoder.h>
#include <Tessera/Data/DataPackageEncoderOutputStream.h>
#include <Tessera/Data/DataPackageHeader.h>
#include <Tessera/Data/DataPackageStructure.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/MemoryOutputStream.h>
#include <Tessera/Nucleus/Stream.h>
#include <Tessera/Nucleus/ZlibStreamFactory.h>

#include <FileSafety/AtomicWrite.h>

namespace tsr::impl {

namespace {

// A sub-folder deeper than this is refused.
constexpr int c_MaxDepth = 64;

} // namespace

DataPackageCompressor::DataPackageCompressor(const std::wstring& sourceFolder,
                                             const std::wstring& packagePath,
                                             DataPackageCompressorEventSink* sink)
    : m_sourceFolder(sourceFolder), m_packagePath(packagePath), m_sink(sink) {}

void DataPackageCompressor::SetPassword(uint32_t key) {
  m_hasPassword = true;
  m_password = key;
}

std::wstring DataPackageCompressor::CreateDataRecordName(const std::wstring& path, int depth) const {
  // The last depth + 1 elements of the path.
  std::size_t start = path.size();
  // Each round steps back over one separator: for "data/ui/a.png" at depth 1 it stops at 7, then
  // at 4, which leaves "ui/a.png". The test for start > 0 keeps start - 1 from wrapping around.
  for (int i = 0; i <= depth && start != std::wstring::npos && start > 0; ++i)
    start = path.find_last_of(L"/\\", start - 1);
  std::wstring name = start == std::wstring::npos ? path : path.substr(start + 1);
  // Record names use forward slashes whatever the file system returned.
  for (wchar_t& c : name) {
    if (c == L'\\')
      c = L'/';
  }
  return name;
}

void DataPackageCompressor::CreatePackageStructure(const std::wstring& folder, int depth,
                                                   std::vector<DataPackageRecord>& records) const {
  RefCounterPtr<DirectoryEnumerator> enumerator;
  FileSystem::Instance().EnumDirectory(folder, enumerator);
  RefCounterPtr<DirectoryEntry> entry;
  while (enumerator->Next(entry)) {
    // Leftovers of atomic writes are not content. They are tested before the dot rule so that the
    // sink hears of them; other names starting with a dot are skipped silently.
    if (filesafety::IsTemporaryName(CharConv::WToU8(entry->GetName()))) {
      if (m_sink)
        m_sink->OnLeavingOut(entry->GetPath());
      continue;
    }
    if (entry->GetName().empty() || entry->GetName()[0] == L'.')
      continue;
    if (entry->IsDirectory()) {
      // The source folder has depth 0, so 64 levels of folders below it are accepted. The limit
      // also bounds the recursion.
      if (depth >= c_MaxDepth)
        ExceptionStream() << L"Data package source folder is nested deeper than " << c_MaxDepth
                          << L" levels \"" << entry->GetPath() << L"\"." << ExceptionEnd;
      // A folder gets no record of its own and exists only in the names of its files, so an empty
      // one leaves no trace in the package.
      CreatePackageStructure(entry->GetPath(), depth + 1, records);
      continue;
    }
    DataPackageRecord record;
    record.name = CreateDataRecordName(entry->GetPath(), depth);
    record.compressed = DataPackageRecord::CanBeCompressed(record.name);
    records.push_back(record);
  }
}

void DataPackageCompressor::Compress(uint32_t resourceVersion) {
  if (m_sink)
    m_sink->OnPackingStarted();
  FileSystem& fileSystem = FileSystem::Instance();
  // Built whole in memory and put in place at the end, so a failure leaves
  // the package that was there.
  RefCounterPtr<MemoryOutputStream> file = new MemoryOutputStream(m_packagePath);
  const uint32_t key = m_hasPassword ? m_password : DataPackageEncoder::GeneratePassword();
  // The header goes straight to the memory stream, ahead of the encoder, since the key must be
  // readable before anything can be decoded.
  DataPackageHeader::Write(*file, key, resourceVersion);
  RefCounterPtr<OutputRandomAccessStream> package = new DataPackageEncoderOutputStream(file, key);

  std::vector<DataPackageRecord> records;
  CreatePackageStructure(m_sourceFolder, 0, records);
  // Skips the room the directory will take. Names and the number of records must not change after
  // this point, or the directory written later would no longer fit in front of the first content.
  const uint32_t directoryStart = DataPackageHeader::GetStreamedSize();
  package->SetPosition(static_cast<int32_t>(directoryStart + DataPackageStructure::GetStreamedSize(records)),
                       e_RandomAccessOrigin_Begin);
  for (DataPackageRecord& record : records) {
    if (m_sink)
      m_sink->OnPackingRecord(record, record.compressed);
    RefCounterPtr<InputRandomAccessStream> source;
    fileSystem.OpenInputFileStream(m_sourceFolder + L"/" + record.name, source);
    std::vector<uint8_t> bytes;
    source->ReadAll(bytes);
    record.uncompressedSize = static_cast<uint32_t>(bytes.size());
    // Offsets count from the start of the package file, header included, not from the end of the
    // directory.
    record.offset = package->GetPosition();
    // The zlib stream lives only inside this block and is released before the position is read
    // again for storedSize.
    if (record.compressed) {
      RefCounterPtr<OutputStream> zip;
      ZlibStreamFactory::CreateOutputStream(package, zip);
      zip->WriteBytes(bytes);
    } else {
      package->WriteBytes(bytes);
    }
    // A position below the start of the record means that it has wrapped around.
    if (package->GetPosition() < record.offset)
      ExceptionStream() << L"Data package is too large \"" << m_packagePath << L"\"." << ExceptionEnd;
    record.storedSize = package->GetPosition() - record.offset;
  }
  if (m_sink)
    m_sink->OnPackingFinished();
  package->SetPosition(static_cast<int32_t>(directoryStart), e_RandomAccessOrigin_Begin);
  // Goes through the encoder at the same place that was skipped earlier, now with the offsets and
  // sizes filled in.
  DataPackageStructure::Write(*package, records);
  fileSystem.WriteFileAtomically(m_packagePath, file->GetData().data(), file->GetData().size());
}

} // namespace tsr::impl
