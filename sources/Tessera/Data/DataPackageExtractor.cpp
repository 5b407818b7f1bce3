/*
 * Unpacks a package into a folder, in the reverse order of packing. The header yields the key, the
 * key opens the decoding stream, and through that the directory and then each record are read.
 * Files appear one by one, so a failure midway leaves the earlier ones in place.
 */
#include <Tessera/Data/DataPackageEncoderInputStream.h>
#include <Tessera/Data/DataPackageExtractor.h>
#include <Tessera/Data/DataPackageHeader.h>
#include <Tessera/Data/DataPackageReader.h>
#include <Tessera/Data/DataPackageStructure.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FilePath.h>
#include <Tessera/Nucleus/FileSystem.h>

#include <vector>

namespace tsr::impl {

DataPackageExtractor::DataPackageExtractor(const std::wstring& packagePath, const std::wstring& targetFolder,
                                           DataPackageExtractorEventSink* sink)
    : m_packagePath(packagePath), m_targetFolder(targetFolder), m_sink(sink) {}

void DataPackageExtractor::Extract() {
  if (m_sink)
    m_sink->OnExtractingStarted();
  FileSystem& fileSystem = FileSystem::Instance();
  RefCounterPtr<InputRandomAccessStream> file;
  fileSystem.OpenInputFileStream(m_packagePath, file);
  uint32_t key = 0;
  uint32_t resourceVersion = 0;
  // Must come before the decoding stream is made: it supplies the key and moves the file past the
  // header, and the new stream starts from the file's current position.
  DataPackageHeader::Read(*file, key, resourceVersion);
  RefCounterPtr<InputRandomAccessStream> package = new DataPackageEncoderInputStream(file, key);
  std::vector<DataPackageRecord> records;
  DataPackageStructure::Read(*package, records);
  // Every name is checked before the first file is written.
  for (const DataPackageRecord& record : records) {
    if (!DataPackageRecord::IsSafeName(record.name))
      ExceptionStream() << L"Data package record name is not allowed \"" << record.name << L"\" in \""
                        << m_packagePath << L"\"." << ExceptionEnd;
  }
  for (const DataPackageRecord& record : records) {
    if (m_sink)
      m_sink->OnExtractingRecord(record, record.compressed);
    RefCounterPtr<InputStream> stream;
    DataPackageReader::OpenRecord(package, record, stream);
    std::vector<uint8_t> bytes;
    stream->ReadAll(bytes);
    const std::wstring path = m_targetFolder + L"/" + record.name;
    // Record names may contain folders, as in "ui/a.png", so the folder is created before the file
    // is written.
    std::wstring folder;
    FilePath::SplitPath(path, &folder, nullptr);
    fileSystem.CreateDirectory(folder);
    fileSystem.WriteFileAtomically(path, bytes.data(), bytes.size());
  }
}

} // namespace tsr::impl
