#pragma once

#include <Tessera/Data/ResourceLocator.h>
#include <Tessera/Nucleus/FileFault.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace tsr {

class InputStream;
class InputRandomAccessStream;

namespace impl {
class DataPackageReader;
}

// Opens the bytes of a resource: the loose file "GameData/<package>/<path>"
// of the data directory, else the record <path> of the package
// "<package>.pak" in the data directory. "{lng}" is resolved by the language
// id, "{os}" by trying the platform form first. A file or package that is
// no regular file (a folder, a FIFO, a link that loops) is taken for
// missing, and named with the reason in the log. A loose folder found
// missing is taken for missing until the loader is made afresh.
class DataResourceLoader {
public:
  DataResourceLoader(const std::wstring& languageId, const std::wstring& dataDirectory);
  ~DataResourceLoader();
  DataResourceLoader(const DataResourceLoader&) = delete;
  DataResourceLoader& operator=(const DataResourceLoader&) = delete;

  void SetLanguageId(const std::wstring& languageId) { m_languageId = languageId; }
  const std::wstring& GetLanguageId() const { return m_languageId; }

  // Where packages lie.
  std::wstring GetPackedDataDirectory() const { return m_dataDirectory; }
  // Where loose files lie.
  std::wstring GetRawDataDirectory() const { return m_dataDirectory + L"/GameData"; }

  // The full path of the locator's loose file, "" when there is none; tried
  // receives the form of the locator tried last.
  std::wstring GetRawDataFilePath(const ResourceLocator& locator, e_Platform platform,
                                  ResourceLocator* tried = nullptr) const;

  bool OpenDataStream(const ResourceLocator& locator, RefCounterPtr<InputStream>& stream) const;
  // Throws when the resource is of a kind handed out without random access.
  bool OpenRandomAccessDataStream(const ResourceLocator& locator,
                                  RefCounterPtr<InputRandomAccessStream>& stream) const;
  bool IsExisting(const ResourceLocator& locator) const;
  // The file the last open that found nothing passed over as no regular
  // file, with the reason; none when it passed over nothing.
  const FileFault& GetPassedOver() const { return m_passedOver; }
  // True when the path holds something that is no regular file, which is then
  // taken for missing: named once in the log with the reason.
  bool PassOver(const std::wstring& path) const;

  // Computed once per process from "res_version.txt", else the largest
  // version among the packages; 0 when there is none.
  uint32_t GetResourceVersion() const;

private:
  std::wstring GetRawDataFilePathImpl(const ResourceLocator& locator) const;
  bool IsDataFile(const std::wstring& path) const;
  bool PassOver(const std::wstring& path, const std::wstring& reason) const;
  bool OpenRawDataStream(const ResourceLocator& locator, RefCounterPtr<InputStream>& stream) const;
  bool OpenPackedDataStream(const ResourceLocator& locator, RefCounterPtr<InputStream>& stream) const;
  bool GetRawDataResourceVersion(bool packed, uint32_t& version) const;
  bool GetPackedDataResourceVersion(uint32_t& version) const;
  std::wstring FindFileExtension(const std::wstring& path) const;

  // A folder's files by lower-case name before the first dot, each with the
  // extension a name without one completes to, and its folders so named,
  // which a name completes to only where no file is; listed again when the
  // folder's change stamp moves (or cannot yet tell a change).
  struct FolderListing {
    uint64_t stamp = 0;
    std::map<std::wstring, std::wstring> extensions;
    std::map<std::wstring, std::wstring> folders;
  };

  std::wstring m_languageId;
  std::wstring m_dataDirectory;
  // Packages opened so far, by lower-case name; kept until the loader goes.
  mutable std::map<std::wstring, RefCounterPtr<impl::DataPackageReader>> m_packages;
  mutable std::map<std::wstring, FolderListing> m_listings;
  // Loose folders found missing; a loader made afresh (a reload) looks again.
  mutable std::set<std::wstring> m_missingFolders;
  mutable FileFault m_passedOver;
  // Paths named in the log already.
  mutable std::set<std::wstring> m_toldPassedOver;
};

} // namespace tsr
