/*
 * Stands between the library and the disk. Calls go on to the file system that was current at
 * construction; reads, writes, moves, removals and folder syncs first pass through Check, which
 * throws when a planned fault matches. Tests plan faults with Fail and drop them with Clear.
 * Queries, listing and creating folders are forwarded without a check, so no fault can be planned
 * for them.
 */
#pragma once
// The disk's file system with chosen operations failing, put in place of the
// real one for as long as it lives.

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileFault.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/FileSystemReplacement.h>
#include <Tessera/Nucleus/NotDurableException.h>
#include <Tessera/Nucleus/Stream.h>

#include <cstring>
#include <string>
#include <vector>

namespace mwtest {

class FaultyFileSystem : public tsr::FileSystem {
public:
  // A folder sync that fails leaves a file written into the folder in place
  // but not confirmed.
  enum e_Operation { e_Read, e_Write, e_Move, e_Remove, e_SyncFolder };

  // The disk is fetched before the replacement is installed; the other way round, m_disk could
  // refer to this object and its calls would never end.
  FaultyFileSystem() : m_disk(tsr::FileSystem::Instance()) { tsr::ReplaceFileSystem(this); }
  ~FaultyFileSystem() { tsr::ReplaceFileSystem(nullptr); }
  FaultyFileSystem(const FaultyFileSystem&) = delete;
  FaultyFileSystem& operator=(const FaultyFileSystem&) = delete;

  // The operation fails with the error number on every path containing the part.
  void Fail(e_Operation operation, const std::string& pathPart, int error) {
    // Faults add up, and the first one added that matches decides the error. The part may lie
    // anywhere in the path: "save" hits both /t/save/a.txt and /t/b.save, and an empty part hits
    // every path.
    m_faults.push_back({operation, tsr::CharConv::U8ToW(pathPart), error});
  }
  void Clear() { m_faults.clear(); }

  bool IsExist(const std::wstring& path) const override { return m_disk.IsExist(path); }
  bool CheckExist(const std::wstring& path) const override { return m_disk.CheckExist(path); }
  bool IsDirectory(const std::wstring& path) const override { return m_disk.IsDirectory(path); }
  bool IsMissing(const std::wstring& path) const override { return m_disk.IsMissing(path); }
  bool IsRegularFile(const std::wstring& path, std::wstring& reason) const override {
    return m_disk.IsRegularFile(path, reason);
  }
  bool IsHidden(const std::wstring& path) const override { return m_disk.IsHidden(path); }
  bool GetChangeStamp(const std::wstring& path, uint64_t& stamp) const override {
    return m_disk.GetChangeStamp(path, stamp);
  }
  std::wstring FindExtension(const std::wstring& path, bool files, bool folders) const override {
    return m_disk.FindExtension(path, files, folders);
  }
  void OpenInputFileStream(const std::wstring& path,
                           tsr::RefCounterPtr<tsr::InputRandomAccessStream>& stream) override {
    Check(e_Read, path);
    m_disk.OpenInputFileStream(path, stream);
  }
  bool MapInputFile(tsr::InputRandomAccessStream& stream,
                    tsr::RefCounterPtr<tsr::MappedFile>& file) override {
    // Checked by the stream's name, so a read fault planned after the file was opened still stops
    // the mapping.
    Check(e_Read, stream.GetName());
    return m_disk.MapInputFile(stream, file);
  }
  void OpenOutputFileStream(const std::wstring& path, bool truncate,
                            tsr::RefCounterPtr<tsr::OutputRandomAccessStream>& stream) override {
    Check(e_Write, path);
    m_disk.OpenOutputFileStream(path, truncate, stream);
  }
  void CreateNewOutputFileStream(const std::wstring& path,
                                 tsr::RefCounterPtr<tsr::OutputRandomAccessStream>& stream) override {
    Check(e_Write, path);
    m_disk.CreateNewOutputFileStream(path, stream);
  }
  void RemoveFile(const std::wstring& path) override {
    Check(e_Remove, path);
    m_disk.RemoveFile(path);
  }
  void CreateDirectory(const std::wstring& path) override { m_disk.CreateDirectory(path); }
  void RemoveDirectory(const std::wstring& path) override {
    Check(e_Remove, path);
    m_disk.RemoveDirectory(path);
  }
  void EnumDirectory(const std::wstring& path,
                     tsr::RefCounterPtr<tsr::DirectoryEnumerator>& enumerator) const override {
    m_disk.EnumDirectory(path, enumerator);
  }
  void SyncFolder(const std::wstring& path) override {
    Check(e_SyncFolder, path, true);
    m_disk.SyncFolder(path);
  }
  void Move(const std::wstring& from, const std::wstring& to) override {
    // Only the source path is compared; a fault that names just the target does not stop the move.
    Check(e_Move, from);
    m_disk.Move(from, to);
  }
  const tsr::DirectoryFinder& GetDirectoryFinder() const override { return m_disk.GetDirectoryFinder(); }
  void CopyFileImpl(const std::wstring& from, const std::wstring& to, bool overwrite) override {
    // A copy counts as a write to its target, so read faults on the source are not consulted.
    Check(e_Write, to);
    m_disk.CopyFileImpl(from, to, overwrite);
  }
  void WriteFileAtomically(const std::wstring& path, const void* data, std::size_t size) override {
    // Thrown before the disk is touched, so an existing file keeps its content.
    Check(e_Write, path);
    m_disk.WriteFileAtomically(path, data, size);
    // By now the new content is in place, so a sync fault is turned into the exception that means
    // written but not confirmed. The folder is the path up to its last slash: /t/a/b.txt is
    // checked as /t/a.
    try {
      Check(e_SyncFolder, path.substr(0, path.rfind(L'/')), true);
    } catch (const tsr::Exception& e) {
      throw tsr::NotDurableException(e.GetText());
    }
  }

private:
  struct Fault {
    e_Operation operation;
    std::wstring pathPart;
    int error;
  };

  // The error number ends up only as text in the exception; errno is not set. ENOSPC on /t/a
  // reads: Error on "/t/a". No space left on device. The folder flag is passed on in the
  // exception's details and plays no part in the matching.
  void Check(e_Operation operation, const std::wstring& path, bool folder = false) const {
    for (const Fault& fault : m_faults) {
      if (fault.operation == operation && path.find(fault.pathPart) != std::wstring::npos)
        throw tsr::FileException(L"Error on \"" + path + L"\". " +
                                     tsr::CharConv::AToW(std::strerror(fault.error)) + L".",
                                 {path, folder, tsr::CharConv::AToW(std::strerror(fault.error))});
    }
  }

  // Borrowed, not owned: it has to outlive this object.
  tsr::FileSystem& m_disk;
  std::vector<Fault> m_faults;
};

} // namespace mwtest
