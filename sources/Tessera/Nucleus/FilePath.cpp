/*
 * Splits paths as plain text; output pointers may be null for parts not wanted. The four-part
 * split applies SplitName to the name alone, so a dot in a folder is not taken for an extension.
 */
#include <Tessera/Nucleus/FilePath.h>
#include <Tessera/Nucleus/FileSystem.h>

namespace tsr {

void FilePath::SplitPath(const std::wstring& path, std::wstring* folder, std::wstring* name) {
  if (!folder && !name)
    return;
  // The separator itself is dropped: a/b/c.txt gives a/b and c.txt, and /c an empty folder.
  const auto separator = path.find_last_of(L"/\\");
  if (separator == std::wstring::npos) {
    if (folder)
      folder->clear();
    if (name)
      *name = path;
    return;
  }
  if (folder)
    *folder = path.substr(0, separator);
  if (name)
    *name = path.substr(separator + 1);
}

void FilePath::SplitName(const std::wstring& name, std::wstring* base, std::wstring* extension) {
  // The last dot counts: a.tar.gz gives a.tar and gz, .cfg an empty base.
  const auto dot = name.rfind(L'.');
  if (dot == std::wstring::npos) {
    if (base)
      *base = name;
    if (extension)
      extension->clear();
    return;
  }
  if (base)
    *base = name.substr(0, dot);
  if (extension)
    *extension = name.substr(dot + 1);
}

void FilePath::SplitPath(const std::wstring& path, std::wstring* folder, std::wstring* base,
                         std::wstring* extension) {
  std::wstring name;
  SplitPath(path, folder, &name);
  SplitName(name, base, extension);
}

bool FilePath::IsAbsolutePath(const std::wstring& path) {
  return FileSystem::Instance().IsExist(path);
}

} // namespace tsr
