#include <Tessera/Nucleus/FilePath.h>
#include <Tessera/Nucleus/FileSystem.h>

namespace tsr {

void FileSystem::Copy(const std::wstring& from, const std::wstring& to, bool overwrite) {
  if (IsDirectory(from)) {
    CopyFolder(from, to, overwrite);
    return;
  }
  std::wstring folder;
  FilePath::SplitPath(to, &folder, nullptr);
  if (!folder.empty())
    CreateDirectory(folder);
  CopyFileImpl(from, to, overwrite);
}

void FileSystem::CopyFolder(const std::wstring& from, const std::wstring& to, bool overwrite) {
  CreateDirectory(to);
  RefCounterPtr<DirectoryEnumerator> enumerator;
  EnumDirectory(from, enumerator);
  RefCounterPtr<DirectoryEntry> entry;
  while (enumerator->Next(entry))
    Copy(entry->GetPath(), to + L"/" + entry->GetName(), overwrite);
}

} // namespace tsr
