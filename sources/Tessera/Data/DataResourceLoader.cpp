#include <Tessera/Data/ConvertString.h>
#include <Tessera/Data/DataPackageHeader.h>
#include <Tessera/Data/DataPackageReader.h>
#include <Tessera/Data/DataResourceLoader.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FilePath.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/RandomAccessStreamSentry.h>
#include <Tessera/Nucleus/Stream.h>

namespace tsr {

namespace {

// Fixed at the first request of the process.
bool s_resourceVersionComputed = false;
uint32_t s_resourceVersion = 0;

} // namespace

DataResourceLoader::DataResourceLoader(const std::wstring& languageId, const std::wstring& dataDirectory)
    : m_languageId(languageId), m_dataDirectory(dataDirectory) {}

DataResourceLoader::~DataResourceLoader() = default;

std::wstring DataResourceLoader::GetRawDataFilePath(const ResourceLocator& locator, e_Platform platform,
                                                    ResourceLocator* tried) const {
  if (!locator.IsPlatformSpecific()) {
    if (tried)
      *tried = locator;
    return GetRawDataFilePathImpl(locator);
  }
  const ResourceLocator specific = locator.PlatformSpecific(platform);
  if (tried)
    *tried = specific;
  std::wstring path = GetRawDataFilePathImpl(specific);
  if (path.empty()) {
    const ResourceLocator independent = locator.PlatformIndepenent();
    if (tried)
      *tried = independent;
    path = GetRawDataFilePathImpl(independent);
  }
  return path;
}

// The extension of a file named like the path's last element followed by a
// dot. Several candidates are decided by name order (so "jpg" before "png")
// rather than by the folder's listing order; the extension keeps its case
// on disk, so the completed path names the file that is there.
std::wstring DataResourceLoader::FindFileExtension(const std::wstring& path) const {
  std::wstring folder;
  std::wstring name;
  FilePath::SplitPath(path, &folder, &name);
  if (folder.empty())
    return std::wstring();
  FileSystem& fileSystem = FileSystem::Instance();
  uint64_t stamp = 0;
  if (!fileSystem.GetChangeStamp(folder, stamp)) {
    m_listings.erase(folder);
    return std::wstring();
  }
  auto it = m_listings.find(folder);
  // A stamp of 0 cannot tell a further change: such a listing is made afresh.
  if (it == m_listings.end() || it->second.stamp != stamp || stamp == 0) {
    if (!fileSystem.IsDirectory(folder))
      return std::wstring();
    FolderListing listing;
    listing.stamp = stamp;
    RefCounterPtr<DirectoryEnumerator> enumerator;
    fileSystem.EnumDirectory(folder, enumerator);
    RefCounterPtr<DirectoryEntry> entry;
    while (enumerator->Next(entry)) {
      const std::wstring& entryName = entry->GetName();
      const std::size_t dot = entryName.find(L'.');
      if (dot == 0 || dot == std::wstring::npos || dot + 1 == entryName.size())
        continue;
      const std::wstring extension = entryName.substr(dot + 1);
      std::map<std::wstring, std::wstring>& kind =
          entry->IsDirectory() ? listing.folders : listing.extensions;
      std::wstring& best = kind[CharConv::ToLower(entryName.substr(0, dot))];
      const std::wstring key = CharConv::ToLower(extension);
      const std::wstring bestKey = CharConv::ToLower(best);
      if (best.empty() || key < bestKey || (key == bestKey && extension < best))
        best = extension;
    }
    it = m_listings.insert_or_assign(folder, std::move(listing)).first;
  }
  const std::wstring key = CharConv::ToLower(name);
  for (const auto* kind : {&it->second.extensions, &it->second.folders}) {
    const auto found = kind->find(key);
    if (found != kind->end())
      return found->second;
  }
  return std::wstring();
}

// Where no regular file is, the path is taken for missing: said once in the
// log with the system's words, and kept for the open that finds nothing.
bool DataResourceLoader::PassOver(const std::wstring& path) const {
  std::wstring reason;
  return !FileSystem::Instance().IsRegularFile(path, reason) && PassOver(path, reason);
}

// A regular file where there is one, in one look at the path.
bool DataResourceLoader::IsDataFile(const std::wstring& path) const {
  std::wstring reason;
  if (FileSystem::Instance().IsRegularFile(path, reason))
    return true;
  PassOver(path, reason);
  return false;
}

bool DataResourceLoader::PassOver(const std::wstring& path, const std::wstring& reason) const {
  if (reason.empty())
    return false;
  if (m_toldPassedOver.insert(path).second)
    LogStream(e_LogRecord_Error) << L"The data file \"" << path << L"\" is taken for missing: " << reason
                                 << L".";
  m_passedOver = {path, false, reason};
  return true;
}

std::wstring DataResourceLoader::GetRawDataFilePathImpl(const ResourceLocator& locator) const {
  std::wstring path = locator.GetString();
  if (!locator.IsAbsolutePath())
    path = GetRawDataDirectory() + L"/" + path;
  const std::size_t last = path.find_last_of(L"./\\");
  if (last == std::wstring::npos || path[last] != L'.') {
    // The listing is current by the folder's stamp: the file is there.
    const std::wstring extension = FindFileExtension(path);
    if (!extension.empty())
      return PassOver(path + L"." + extension) ? std::wstring() : path + L"." + extension;
  }
  if (locator.IsAbsolutePath())
    return IsDataFile(path) ? path : std::wstring();
  // Most resources have no loose file, and most of them lie in loose folders
  // that are not there: such a folder is looked at once while the loader
  // lasts.
  const std::wstring folder = path.substr(0, path.rfind(L'/'));
  if (m_missingFolders.count(folder) != 0)
    return std::wstring();
  if (IsDataFile(path))
    return path;
  // Only a folder that is surely not there: one that cannot be looked at may
  // be there.
  if (FileSystem::Instance().IsMissing(folder))
    m_missingFolders.insert(folder);
  return std::wstring();
}

bool DataResourceLoader::OpenDataStream(const ResourceLocator& locator,
                                        RefCounterPtr<InputStream>& stream) const {
  const ResourceLocator localized = locator.Localize(m_languageId);
  m_passedOver = FileFault();
  return OpenRawDataStream(localized, stream) || OpenPackedDataStream(localized, stream);
}

bool DataResourceLoader::OpenRawDataStream(const ResourceLocator& locator,
                                           RefCounterPtr<InputStream>& stream) const {
  const std::wstring path = GetRawDataFilePath(locator, PlatformId());
  if (path.empty())
    return false;
  RefCounterPtr<InputRandomAccessStream> file;
  FileSystem::Instance().OpenInputFileStream(path, file);
  // Kinds a package may compress are read in order wherever they come from.
  if (impl::DataPackageRecord::CanBeCompressed(path))
    impl::RandomAccessStreamSentry::Create(file, stream);
  else
    stream = file;
  return true;
}

bool DataResourceLoader::OpenPackedDataStream(const ResourceLocator& locator,
                                              RefCounterPtr<InputStream>& stream) const {
  const std::wstring package = locator.GetPackageName();
  if (package.empty())
    return false;
  const std::wstring key = CharConv::ToLower(package);
  auto it = m_packages.find(key);
  if (it == m_packages.end()) {
    const std::wstring path = GetPackedDataDirectory() + L"/" + package + L".pak";
    // A missing package is looked for again next time; a damaged one throws
    // every time it is asked for.
    if (!IsDataFile(path))
      return false;
    RefCounterPtr<impl::DataPackageReader> reader = new impl::DataPackageReader(path);
    it = m_packages.emplace(key, reader).first;
  }
  const impl::DataPackageReader& reader = *it->second;
  if (locator.IsPlatformSpecific()) {
    return reader.OpenRecordDataStream(locator.PlatformSpecific(PlatformId()).GetFilePath(), stream) ||
           reader.OpenRecordDataStream(locator.PlatformIndepenent().GetFilePath(), stream);
  }
  return reader.OpenRecordDataStream(locator.GetFilePath(), stream);
}

bool DataResourceLoader::OpenRandomAccessDataStream(const ResourceLocator& locator,
                                                    RefCounterPtr<InputRandomAccessStream>& stream) const {
  RefCounterPtr<InputStream> input;
  if (!OpenDataStream(locator, input))
    return false;
  stream = &InputRandomAccessStream::Cast(*input);
  return true;
}

bool DataResourceLoader::IsExisting(const ResourceLocator& locator) const {
  RefCounterPtr<InputStream> stream;
  return OpenDataStream(locator, stream);
}

uint32_t DataResourceLoader::GetResourceVersion() const {
  if (s_resourceVersionComputed)
    return s_resourceVersion;
  s_resourceVersionComputed = true;
  uint32_t version = 0;
  try {
    if (!GetRawDataResourceVersion(false, version) && !GetRawDataResourceVersion(true, version))
      GetPackedDataResourceVersion(version);
  } catch (const Exception&) {
    // The version reached so far stands.
  }
  s_resourceVersion = version;
  return s_resourceVersion;
}

bool DataResourceLoader::GetRawDataResourceVersion(bool packed, uint32_t& version) const {
  const std::wstring path = (packed ? GetPackedDataDirectory() : GetRawDataDirectory()) + L"/res_version.txt";
  FileSystem& fileSystem = FileSystem::Instance();
  if (!fileSystem.IsExist(path))
    return false;
  RefCounterPtr<InputRandomAccessStream> file;
  fileSystem.OpenInputFileStream(path, file);
  std::string text;
  file->ReadAll(text);
  bool failed = true;
  const unsigned value = ConvertString<unsigned>(CharConv::AToW(text), 0u, &failed);
  if (failed)
    return false;
  version = value;
  return true;
}

bool DataResourceLoader::GetPackedDataResourceVersion(uint32_t& version) const {
  FileSystem& fileSystem = FileSystem::Instance();
  RefCounterPtr<DirectoryEnumerator> enumerator;
  fileSystem.EnumDirectory(GetPackedDataDirectory(), enumerator);
  RefCounterPtr<DirectoryEntry> entry;
  bool found = false;
  while (enumerator->Next(entry)) {
    std::wstring extension;
    FilePath::SplitName(entry->GetName(), nullptr, &extension);
    if (entry->IsDirectory() || CharConv::ToLower(extension) != L"pak" || PassOver(entry->GetPath()))
      continue;
    RefCounterPtr<InputRandomAccessStream> file;
    fileSystem.OpenInputFileStream(entry->GetPath(), file);
    uint32_t key = 0;
    uint32_t packageVersion = 0;
    impl::DataPackageHeader::Read(*file, key, packageVersion);
    if (packageVersion > version)
      version = packageVersion;
    found = true;
  }
  return found;
}

} // namespace tsr
