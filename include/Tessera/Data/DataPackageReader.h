#pragma once

#include <Tessera/Data/DataPackageRecord.h>
#include <Tessera/Nucleus/Stream.h>

#include <map>
#include <string>
#include <vector>

namespace tsr::impl {

// One open resource package: its directory in memory and streams over its
// records. Names are found case-insensitively; a name without extension
// finds the first record of that name with any extension.
class DataPackageReader : public RefCounter {
public:
  explicit DataPackageReader(const std::wstring& path);
  ~DataPackageReader() override;
  DataPackageReader(const DataPackageReader&) = delete;
  DataPackageReader& operator=(const DataPackageReader&) = delete;

  const DataPackageRecord* FindPackageRecord(const std::wstring& name) const;
  // False when there is no such record. Compressed records read in order;
  // stored ones of compressible kinds too; others have random access.
  bool OpenRecordDataStream(const std::wstring& name, RefCounterPtr<InputStream>& stream) const;

  std::wstring GetPackagePath() const { return m_packageStream->GetName(); }
  uint32_t GetPackageSize() const { return m_packageStream->GetSize(); }
  uint32_t GetPackagePassword() const { return m_key; }
  uint32_t GetResourceVersion() const { return m_resourceVersion; }
  const std::vector<DataPackageRecord>& GetPackageRecordList() const { return m_records; }
  static std::wstring CreateRecordSearchKey(const std::wstring& name);

  // Opens a record of any package stream (used by the extractor too).
  static void OpenRecord(InputRandomAccessStream* packageStream, const DataPackageRecord& record,
                         RefCounterPtr<InputStream>& stream);

private:
  std::wstring m_packagePath;
  RefCounterPtr<InputRandomAccessStream> m_packageStream;
  uint32_t m_key = 0;
  uint32_t m_resourceVersion = 0;
  std::vector<DataPackageRecord> m_records;
  std::map<std::wstring, std::size_t> m_search;
};

} // namespace tsr::impl
