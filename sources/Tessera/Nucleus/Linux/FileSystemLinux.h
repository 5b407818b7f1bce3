/*
 * Puts the portable FileSystem interface to work on Linux through one shared object that answers
 * questions about paths, opens and maps files, and changes folders. FileSystem::Instance() hands
 * this object out unless ReplaceFileSystem has set another, so callers can work through the base
 * type alone. Streams, mapped files and enumerators come back through reference-counted
 * out-parameters.
 */
#pragma once

#include "Nucleus/Linux/DirectoryFinderLinux.h"

#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

namespace tsr::impl {

// The file system over POSIX calls. Paths are UTF-8 on disk.
class FileSystemLinux : public FrameworkSingleton, public FileSystem {
public:
  static FileSystemLinux& Instance();

  bool IsExist(const std::wstring& path) const override;
  bool CheckExist(const std::wstring& path) const override;
  bool IsRegularFile(const std::wstring& path, std::wstring& reason) const override;
  bool IsMissing(const std::wstring& path) const override;
  bool IsDirectory(const std::wstring& path) const override;
  bool IsHidden(const std::wstring& path) const override;
  bool GetChangeStamp(const std::wstring& path, uint64_t& stamp) const override;
  std::wstring FindExtension(const std::wstring& path, bool filesAllowed, bool foldersAllowed) const override;
  void OpenInputFileStream(const std::wstring& path, RefCounterPtr<InputRandomAccessStream>& stream) override;
  // Reports through its result as well as through the out-parameter, unlike the stream openers,
  // which return nothing to test.
  bool MapInputFile(InputRandomAccessStream& stream, RefCounterPtr<MappedFile>& file) override;
  void OpenOutputFileStream(const std::wstring& path, bool truncate,
                            RefCounterPtr<OutputRandomAccessStream>& stream) override;
  void CreateNewOutputFileStream(const std::wstring& path,
                                 RefCounterPtr<OutputRandomAccessStream>& stream) override;
  void RemoveFile(const std::wstring& path) override;
  void CreateDirectory(const std::wstring& path) override;
  void RemoveDirectory(const std::wstring& path) override;
  void EnumDirectory(const std::wstring& path, RefCounterPtr<DirectoryEnumerator>& enumerator) const override;
  void SyncFolder(const std::wstring& path) override;
  void Move(const std::wstring& from, const std::wstring& to) override;
  // The reference points into this object, so it is good only as long as the singleton lives.
  const DirectoryFinder& GetDirectoryFinder() const override { return m_finder; }
  void CopyFileImpl(const std::wstring& from, const std::wstring& to, bool overwrite) override;
  void WriteFileAtomically(const std::wstring& path, const void* data, std::size_t size) override;

private:
  // Not part of the FileSystem interface; it takes the same arguments as CopyFileImpl, including
  // the overwrite choice.
  void CopyLink(const std::wstring& from, const std::wstring& to, bool overwrite);

  DirectoryFinderLinux m_finder;
};

} // namespace tsr::impl
