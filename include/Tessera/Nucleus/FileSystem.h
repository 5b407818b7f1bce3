#pragma once

#include <Tessera/Nucleus/RefCounter.h>

#include <cstdint>
#include <functional>
#include <string>

namespace tsr {

class InputRandomAccessStream;
class OutputRandomAccessStream;
class DirectoryFinder;

// One entry of a folder listing.
class DirectoryEntry : public RefCounter {
public:
  DirectoryEntry(bool isDirectory, bool isHidden, const std::wstring& name, const std::wstring& path)
      : m_isDirectory(isDirectory), m_isHidden(isHidden), m_name(name), m_path(path) {}
  bool IsDirectory() const { return m_isDirectory; }
  bool IsHidden() const { return m_isHidden; }
  const std::wstring& GetName() const { return m_name; }
  const std::wstring& GetPath() const { return m_path; }

private:
  bool m_isDirectory;
  bool m_isHidden;
  std::wstring m_name;
  std::wstring m_path;
};

// A whole file mapped into memory for reading. Its bytes are the file's as it
// is now: a file cut since it was mapped has fewer, touching a page that is
// gone raises a signal, and the rest of the page the cut lies in reads as
// zeros. Read is the way that survives both.
class MappedFile : public RefCounter {
public:
  virtual const uint8_t* GetData() const = 0;
  virtual uint64_t GetSize() const = 0;
  // Calls copy with the mapping's bytes from offset on, of which it reads at
  // most size; false when they are not all in the mapping or the file did not
  // hold all of them until copy returned, or was cut in the page after them
  // (what copy wrote is then unspecified). What copy throws passes through.
  virtual bool Read(uint64_t offset, std::size_t size,
                    const std::function<void(const uint8_t*)>& copy) const = 0;
};

class DirectoryEnumerator : public RefCounter {
public:
  // False at the end (the out pointer is then left as it was).
  virtual bool Next(RefCounterPtr<DirectoryEntry>& entry) = 0;
};

// The framework's only way to the disk. Paths are wide text, UTF-8 on disk.
class FileSystem {
public:
  static FileSystem& Instance();

  // False also where the entry cannot be looked for.
  virtual bool IsExist(const std::wstring& path) const = 0;
  // False only where the entry is missing (ENOENT); throws where it cannot
  // be looked for (a folder on the way without the search right, EIO).
  virtual bool CheckExist(const std::wstring& path) const = 0;
  virtual bool IsDirectory(const std::wstring& path) const = 0;
  // True only where surely nothing is (no entry, or a file on the way);
  // false where something is or the entry cannot be looked for.
  virtual bool IsMissing(const std::wstring& path) const = 0;
  // True where a regular file a reader could open is at the path, in one
  // look. Otherwise reason receives the system's words for what is there
  // when it is no regular file (a folder, a FIFO, a device, a link that
  // loops), "" where nothing is or nothing can be looked at.
  virtual bool IsRegularFile(const std::wstring& path, std::wstring& reason) const = 0;
  virtual bool IsHidden(const std::wstring& path) const = 0;
  // A value that changes whenever the entry changes (for a folder: an entry
  // added, removed or renamed); false when the path does not exist. 0 while
  // a further change might not move it (times on disk advance in coarse
  // steps, and the last change is of the current one).
  virtual bool GetChangeStamp(const std::wstring& path, uint64_t& stamp) const = 0;
  virtual std::wstring FindExtension(const std::wstring& path, bool filesAllowed,
                                     bool foldersAllowed) const = 0;
  virtual void OpenInputFileStream(const std::wstring& path,
                                   RefCounterPtr<InputRandomAccessStream>& stream) = 0;
  // Maps the file a stream of OpenInputFileStream reads: the file it has
  // open, whatever the path names by now. False where it cannot be mapped
  // (empty, not a regular file, no address space, another kind of stream):
  // it is then read through the stream.
  virtual bool MapInputFile(InputRandomAccessStream& stream, RefCounterPtr<MappedFile>& file) = 0;
  virtual void OpenOutputFileStream(const std::wstring& path, bool truncate,
                                    RefCounterPtr<OutputRandomAccessStream>& stream) = 0;
  // A file that did not exist; throws when anything, a symbolic link too, is at the path.
  virtual void CreateNewOutputFileStream(const std::wstring& path,
                                         RefCounterPtr<OutputRandomAccessStream>& stream) = 0;
  virtual void RemoveFile(const std::wstring& path) = 0;
  // Creates the missing folders of the path; each one made is synced into its
  // parent before anything goes into it.
  virtual void CreateDirectory(const std::wstring& path) = 0;
  // Removes the folder with its contents; never follows a symbolic link.
  virtual void RemoveDirectory(const std::wstring& path) = 0;
  virtual void EnumDirectory(const std::wstring& path,
                             RefCounterPtr<DirectoryEnumerator>& enumerator) const = 0;
  // Makes the removals in the folder durable.
  virtual void SyncFolder(const std::wstring& path) = 0;
  // Renames; the folders of both names are synced before it returns. A sync
  // that fails once the rename is made throws NotDurableException: the move
  // took effect.
  virtual void Move(const std::wstring& from, const std::wstring& to) = 0;
  virtual const DirectoryFinder& GetDirectoryFinder() const = 0;
  // Without overwrite an existing target is refused; with it the target is
  // replaced only once the copy is whole. A symbolic link is copied as a link.
  virtual void CopyFileImpl(const std::wstring& from, const std::wstring& to, bool overwrite) = 0;

  // A folder is copied with its contents; a file's folder is created first.
  // Links inside a copied folder are copied as links, never followed.
  void Copy(const std::wstring& from, const std::wstring& to, bool overwrite);
  void CopyFolder(const std::wstring& from, const std::wstring& to, bool overwrite);

  // Writes a whole file safely: to a temporary name beside the target, flushed
  // and synced, renamed over the target, then the folder synced. A crash at
  // any moment leaves either the old or the new file whole; on failure the
  // target is untouched and the temporary removed. Temporaries an earlier,
  // killed write of the same target left behind are removed first. A new file
  // gets mode 0644 less the umask, a replaced one keeps its mode. A target
  // that already holds exactly these bytes is not rewritten, but it and its
  // folder are synced. The folder must exist. A sync that fails once the
  // target holds the new bytes throws NotDurableException: the write took
  // effect.
  virtual void WriteFileAtomically(const std::wstring& path, const void* data, std::size_t size) = 0;

protected:
  ~FileSystem() = default;
};

} // namespace tsr
