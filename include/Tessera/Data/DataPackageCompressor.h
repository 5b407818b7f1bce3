#pragma once

#include <Tessera/Data/DataPackageRecord.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tsr {
class OutputStream;
}

namespace tsr::impl {

class DataPackageCompressorEventSink {
public:
  virtual void OnPackingStarted() {}
  virtual void OnPackingRecord(const DataPackageRecord& /*record*/, bool /*compressed*/) {}
  // A temporary of an unfinished write is never packed.
  virtual void OnLeavingOut(const std::wstring& /*path*/) {}
  virtual void OnPackingFinished() {}

protected:
  ~DataPackageCompressorEventSink() = default;
};

// Packs a folder tree into a package file. The package replaces the file
// there only once it is whole; a source that fails leaves that file as it was.
// A folder nested deeper than 64 levels is refused. Hidden entries and the
// temporaries of unfinished writes are left out.
class DataPackageCompressor {
public:
  DataPackageCompressor(const std::wstring& sourceFolder, const std::wstring& packagePath,
                        DataPackageCompressorEventSink* sink = nullptr);

  // The key is the current time unless one is set here.
  void SetPassword(uint32_t key);
  void Compress(uint32_t resourceVersion);

private:
  void CreatePackageStructure(const std::wstring& folder, int depth,
                              std::vector<DataPackageRecord>& records) const;
  std::wstring CreateDataRecordName(const std::wstring& path, int depth) const;

  std::wstring m_sourceFolder;
  std::wstring m_packagePath;
  DataPackageCompressorEventSink* m_sink;
  bool m_hasPassword = false;
  uint32_t m_password = 0;
};

} // namespace tsr::impl
