#pragma once

#include <Tessera/Nucleus/FileSystem.h>

#include <dirent.h>

namespace tsr::impl {

// Lists one folder, skipping "." and "..". A symbolic link is never reported
// as a folder.
class DirectoryEnumeratorLinux : public DirectoryEnumerator {
public:
  explicit DirectoryEnumeratorLinux(const std::wstring& path);
  ~DirectoryEnumeratorLinux() override;
  DirectoryEnumeratorLinux(const DirectoryEnumeratorLinux&) = delete;
  DirectoryEnumeratorLinux& operator=(const DirectoryEnumeratorLinux&) = delete;

  bool Next(RefCounterPtr<DirectoryEntry>& entry) override;

private:
  std::wstring m_path;
  DIR* m_dir = nullptr;
};

} // namespace tsr::impl
