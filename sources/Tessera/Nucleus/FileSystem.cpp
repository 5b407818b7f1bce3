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
  while (enumerator->Next(entry)) {
    // An entry is a folder only when it is one itself: a link to a folder is
    // copied as a link, so a link loop cannot recurse.
    const std::wstring target = to + L"/" + entry->GetName();
    if (entry->IsDirectory())
      CopyFolder(entry->GetPath(), target, overwrite);
    else
      CopyFileImpl(entry->GetPath(), target, overwrite);
  }
}

} // namespace tsr
