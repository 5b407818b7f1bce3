#pragma once

#include <Tessera/Data/DataPackageRecord.h>

#include <string>

namespace tsr::impl {

class DataPackageExtractorEventSink {
public:
  virtual void OnExtractingStarted() {}
  virtual void OnExtractingRecord(const DataPackageRecord& /*record*/, bool /*compressed*/) {}

protected:
  ~DataPackageExtractorEventSink() = default;
};

// Unpacks every record of a package below a folder, replacing files.
// Record names that would leave the folder are refused before anything is
// written.
class DataPackageExtractor {
public:
  DataPackageExtractor(const std::wstring& packagePath, const std::wstring& targetFolder,
                       DataPackageExtractorEventSink* sink = nullptr);
  void Extract();

private:
  std::wstring m_packagePath;
  std::wstring m_targetFolder;
  DataPackageExtractorEventSink* m_sink;
};

} // namespace tsr::impl
