#include "Nucleus/Linux/FileSystemLinux.h"

#include "Nucleus/FileStreamStdIO.h"
#include "Nucleus/Linux/DirectoryEnumeratorLinux.h"
#include "Nucleus/Linux/FileInputStreamLinux.h"
#include "Nucleus/Linux/FileOperationsLinux.h"
#include "Nucleus/Linux/MappedFileLinux.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileFault.h>
#include <Tessera/Nucleus/FilePath.h>
#include <Tessera/Nucleus/NotDurableException.h>

#include <FileSafety/AtomicWrite.h>
#include <FileSafety/RegularFile.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cwctype>
#include <dirent.h>
#include <fcntl.h>
#include <sstream>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tsr::impl {

TSR_DEFINE_SINGLETON_INSTANCE(FileSystemLinux)

namespace {

// The system's words, or the safe writer's for its own refusals ("It is
// there and is not a regular file").
std::wstring ErrorText(int error) {
  std::string words = error < 0 ? filesafety::Words(error) : std::strerror(error);
  if (!words.empty() && words[0] >= 'a' && words[0] <= 'z')
    words[0] = static_cast<char>(words[0] - 'a' + 'A');
  return CharConv::AToW(words);
}

bool LinkStatus(const std::string& path, struct stat& status) {
  return lstat(path.c_str(), &status) == 0;
}

FileOperationsLinux& Ops() {
  return FileOperationsLinux::Current();
}

using filesafety::detail::CreateBeside;
using filesafety::detail::CreateTemporaryBeside;
using filesafety::detail::FolderOf;
using filesafety::detail::SyncFolderOf;
using filesafety::detail::WriteAll;

// Copies the rest of one file into another; 0 or the error number.
int CopyContent(int from, int to) {
  std::vector<uint8_t> buffer(1u << 16);
  for (;;) {
    const ssize_t count = read(from, buffer.data(), buffer.size());
    if (count < 0) {
      if (errno == EINTR)
        continue;
      return errno;
    }
    if (count == 0)
      return 0;
    if (const int error = WriteAll(to, buffer.data(), static_cast<std::size_t>(count)))
      return error;
  }
}

[[noreturn]] void ThrowCopyError(const std::wstring& from, const std::wstring& to, int error) {
  FileExceptionStream({from, false, ErrorText(error)})
      << L"Error copying file from \"" << from << L"\" to \"" << to << L"\". " << ErrorText(error) << L"."
      << ExceptionEnd;
}

[[noreturn]] void ThrowWriteError(const std::wstring& path, int error) {
  FileExceptionStream({path, false, ErrorText(error)})
      << L"Error writing file \"" << path << L"\". " << ErrorText(error) << L"." << ExceptionEnd;
}

// The file holds the new bytes; the disk did not confirm them.
[[noreturn]] void ThrowNotDurable(const std::wstring& path, int error) {
  std::wostringstream text;
  text << L"Error syncing file \"" << path << L"\". " << ErrorText(error) << L".";
  throw NotDurableException(text.str());
}

// No new file could be made in the folder: the folder refused, not the file,
// which may not even be there.
[[noreturn]] void ThrowFolderWriteError(const std::wstring& path, int error) {
  const std::size_t slash = path.rfind(L'/');
  if (slash == std::wstring::npos || slash == 0)
    ThrowWriteError(path, error);
  FileExceptionStream({path.substr(0, slash), true, ErrorText(error)})
      << L"Error writing file \"" << path.substr(slash + 1) << L"\" in the folder \"" << path.substr(0, slash)
      << L"\". " << ErrorText(error) << L"." << ExceptionEnd;
}

} // namespace

bool FileSystemLinux::IsExist(const std::wstring& path) const {
  struct stat status;
  return Ops().Status(CharConv::WToU8(path).c_str(), &status) == 0;
}

bool FileSystemLinux::CheckExist(const std::wstring& path) const {
  struct stat status;
  if (Ops().Status(CharConv::WToU8(path).c_str(), &status) == 0)
    return true;
  const int error = errno;
  // No permission to look: a folder on the way cannot be searched, and the
  // entry may well be there.
  const std::size_t slash = path.rfind(L'/');
  if (error == EACCES && slash != std::wstring::npos && slash > 0)
    FileExceptionStream({path.substr(0, slash), true, ErrorText(error)})
        << L"Error looking for \"" << path.substr(slash + 1) << L"\" in the folder \""
        << path.substr(0, slash) << L"\". " << ErrorText(error) << L"." << ExceptionEnd;
  // A folder on the way that is a file holds nothing.
  if (error != ENOENT && error != ENOTDIR)
    FileExceptionStream({path, false, ErrorText(error)})
        << L"Error looking for \"" << path << L"\". " << ErrorText(error) << L"." << ExceptionEnd;
  return false;
}

bool FileSystemLinux::IsMissing(const std::wstring& path) const {
  struct stat status;
  return Ops().Status(CharConv::WToU8(path).c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

bool FileSystemLinux::IsRegularFile(const std::wstring& path, std::wstring& reason) const {
  reason.clear();
  struct stat status;
  if (Ops().Status(CharConv::WToU8(path).c_str(), &status) != 0) {
    if (errno == ELOOP)
      reason = ErrorText(ELOOP);
    return false;
  }
  const char* kind = filesafety::KindWords(filesafety::KindOf(status.st_mode));
  if (!kind)
    return true;
  reason = CharConv::AToW(kind);
  reason[0] = static_cast<wchar_t>(std::towupper(reason[0]));
  return false;
}

void FileSystemLinux::SyncFolder(const std::wstring& path) {
  if (const int error = SyncFolderOf(CharConv::WToU8(path) + "/."))
    FileExceptionStream({path, true, ErrorText(error)})
        << L"Error syncing folder \"" << path << L"\". " << ErrorText(error) << L"." << ExceptionEnd;
}

bool FileSystemLinux::IsDirectory(const std::wstring& path) const {
  struct stat status;
  if (stat(CharConv::WToU8(path).c_str(), &status) != 0)
    FileExceptionStream({path, false, L""})
        << L"Error getting file or directory system status \"" << path << L"\"." << ExceptionEnd;
  return S_ISDIR(status.st_mode);
}

bool FileSystemLinux::GetChangeStamp(const std::wstring& path, uint64_t& stamp) const {
  struct stat status;
  if (stat(CharConv::WToU8(path).c_str(), &status) != 0)
    return false;
  const int64_t changed = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
  // File times come from the coarse clock: while it still reads the time of
  // the last change, a further change could bear the same time.
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  if (changed >= static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec) {
    stamp = 0;
    return true;
  }
  // A folder replaced by another one changes its inode.
  stamp = static_cast<uint64_t>(changed) ^ (static_cast<uint64_t>(status.st_ino) * 0x9E3779B97F4A7C15u);
  if (stamp == 0)
    stamp = 1;
  return true;
}

bool FileSystemLinux::IsHidden(const std::wstring& path) const {
  std::wstring name;
  FilePath::SplitPath(path, nullptr, &name);
  if (name.empty())
    ExceptionStream() << L"Specified path is invalid \"" << path << L"\"." << ExceptionEnd;
  return name[0] == L'.';
}

std::wstring FileSystemLinux::FindExtension(const std::wstring& path, bool filesAllowed,
                                            bool foldersAllowed) const {
  if (!filesAllowed && !foldersAllowed)
    return std::wstring();
  std::wstring folder, name;
  FilePath::SplitPath(path, &folder, &name);
  if (!IsExist(folder))
    return std::wstring();
  const std::wstring prefix = CharConv::ToLower(name) + L".";
  RefCounterPtr<DirectoryEnumerator> enumerator;
  EnumDirectory(folder, enumerator);
  RefCounterPtr<DirectoryEntry> entry;
  while (enumerator->Next(entry)) {
    if (!(entry->IsDirectory() ? foldersAllowed : filesAllowed))
      continue;
    const std::wstring lower = CharConv::ToLower(entry->GetName());
    if (lower.compare(0, prefix.size(), prefix) == 0)
      return lower.substr(prefix.size());
  }
  return std::wstring();
}

void FileSystemLinux::OpenInputFileStream(const std::wstring& path,
                                          RefCounterPtr<InputRandomAccessStream>& stream) {
  stream = new FileInputStreamLinux(path);
}

bool FileSystemLinux::MapInputFile(InputRandomAccessStream& stream, RefCounterPtr<MappedFile>& file) {
  const auto* input = dynamic_cast<const FileInputStreamLinux*>(&stream);
  if (!input)
    return false;
  // A descriptor of its own, to see the file's size while the stream lives on.
  const int fd = fcntl(input->GetDescriptor(), F_DUPFD_CLOEXEC, 0);
  if (fd < 0)
    return false;
  struct stat status;
  void* data = MAP_FAILED;
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
    data = mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) {
    close(fd);
    return false;
  }
  file = new MappedFileLinux(static_cast<const uint8_t*>(data), static_cast<uint64_t>(status.st_size), fd);
  return true;
}

void FileSystemLinux::OpenOutputFileStream(const std::wstring& path, bool truncate,
                                           RefCounterPtr<OutputRandomAccessStream>& stream) {
  stream = new FileStreamStdIO(path, truncate ? "wb" : "ab");
}

void FileSystemLinux::CreateNewOutputFileStream(const std::wstring& path,
                                                RefCounterPtr<OutputRandomAccessStream>& stream) {
  // "x" opens with O_EXCL: an existing file or link is refused, never followed.
  stream = new FileStreamStdIO(path, "wbx");
}

void FileSystemLinux::RemoveFile(const std::wstring& path) {
  // lstat, so that a dangling link is removed too.
  const std::string file = CharConv::WToU8(path);
  struct stat status;
  if (!LinkStatus(file, status))
    return;
  if (Ops().Unlink(file.c_str()) != 0 && errno != ENOENT) {
    const std::wstring words = ErrorText(errno);
    FileExceptionStream({path, false, words})
        << L"Error removing file \"" << path << L"\". " << words << L"." << ExceptionEnd;
  }
}

void FileSystemLinux::CreateDirectory(const std::wstring& path) {
  const std::string folder = CharConv::WToU8(path);
  // The folder to fix is the one that refused the new folder, or the entry
  // in its way.
  auto fail = [&](const std::string& refusing, int error) {
    FileExceptionStream({CharConv::U8ToW(refusing.empty() ? "/" : refusing), true, ErrorText(error)})
        << L"Error creating directory \"" << path << L"\". " << ErrorText(error) << L"." << ExceptionEnd;
  };
  auto create = [&](const std::string& part) {
    struct stat status;
    if (stat(part.c_str(), &status) == 0) {
      if (!S_ISDIR(status.st_mode))
        fail(part, ENOTDIR);
      return;
    }
    if (Ops().MakeDirectory(part.c_str(), 0700) != 0) {
      const int error = errno;
      if (error == EEXIST && stat(part.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return;
      fail(error == EEXIST ? part : FolderOf(part), error);
    }
    // The new folder is on disk only once its parent is: before anything
    // goes into it.
    if (const int error = SyncFolderOf(part))
      fail(FolderOf(part), error);
  };
  for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1))
    create(folder.substr(0, slash));
  if (!folder.empty())
    create(folder);
}

void FileSystemLinux::RemoveDirectory(const std::wstring& path) {
  const std::string folder = CharConv::WToU8(path);
  struct stat status;
  if (!LinkStatus(folder, status))
    return;
  if (S_ISLNK(status.st_mode)) {
    // A link to a folder goes as a link; what it points to stays.
    RemoveFile(path);
    return;
  }
  RefCounterPtr<DirectoryEnumerator> enumerator;
  EnumDirectory(path, enumerator);
  RefCounterPtr<DirectoryEntry> entry;
  while (enumerator->Next(entry)) {
    if (entry->IsDirectory())
      RemoveDirectory(entry->GetPath());
    else
      RemoveFile(entry->GetPath());
  }
  enumerator = nullptr;
  if (rmdir(folder.c_str()) != 0) {
    const std::wstring words = ErrorText(errno);
    FileExceptionStream({path, true, words})
        << L"Error removing directory \"" << path << L"\". " << words << L"." << ExceptionEnd;
  }
}

void FileSystemLinux::EnumDirectory(const std::wstring& path,
                                    RefCounterPtr<DirectoryEnumerator>& enumerator) const {
  enumerator = new DirectoryEnumeratorLinux(path);
}

void FileSystemLinux::Move(const std::wstring& from, const std::wstring& to) {
  const std::string source = CharConv::WToU8(from);
  const std::string target = CharConv::WToU8(to);
  if (Ops().Rename(source.c_str(), target.c_str()) != 0) {
    const int error = errno;
    FileExceptionStream({from, false, ErrorText(error)})
        << L"Error moving file or directory from \"" << from << L"\" to \"" << to << L"\". "
        << ErrorText(error) << L"." << ExceptionEnd;
  }
  // The move is durable once the folders of both names are synced; a sync
  // that fails leaves it made.
  int error = SyncFolderOf(target);
  if (error == 0 && FolderOf(source) != FolderOf(target))
    error = SyncFolderOf(source);
  if (error != 0)
    ThrowNotDurable(to, error);
}

// Copies a symbolic link as a link: the same link text at the target.
void FileSystemLinux::CopyLink(const std::wstring& from, const std::wstring& to, bool overwrite) {
  auto fail = [&](int error) { ThrowCopyError(from, to, error); };
  const std::string source = CharConv::WToU8(from);
  const std::string target = CharConv::WToU8(to);
  std::vector<char> text(256);
  for (;;) {
    const ssize_t length = readlink(source.c_str(), text.data(), text.size());
    if (length < 0)
      fail(errno);
    if (static_cast<std::size_t>(length) < text.size()) {
      text.resize(static_cast<std::size_t>(length));
      break;
    }
    if (text.size() >= (1u << 16))
      fail(ENAMETOOLONG);
    text.resize(text.size() * 2);
  }
  text.push_back('\0');
  if (!overwrite) {
    if (symlink(text.data(), target.c_str()) != 0)
      fail(errno);
    return;
  }
  // Made under a temporary name and renamed over the target.
  std::string temporary;
  if (const int error = CreateBeside(target, temporary, [&](const std::string& path) {
        return symlink(text.data(), path.c_str()) == 0 ? 0 : errno;
      }))
    fail(error);
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    fail(error);
  }
}

void FileSystemLinux::CopyFileImpl(const std::wstring& from, const std::wstring& to, bool overwrite) {
  auto fail = [&](int error) { ThrowCopyError(from, to, error); };
  const std::string source = CharConv::WToU8(from);
  const std::string target = CharConv::WToU8(to);
  struct stat linkStatus;
  if (LinkStatus(source, linkStatus) && S_ISLNK(linkStatus.st_mode)) {
    CopyLink(from, to, overwrite);
    return;
  }
  const int in = Ops().Open(source.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (in < 0)
    fail(errno);
  struct stat status;
  int statError = fstat(in, &status) != 0 ? errno : 0;
  if (statError == 0 && S_ISDIR(status.st_mode))
    statError = EISDIR;
  if (statError != 0) {
    close(in);
    fail(statError);
  }
  const mode_t mode = status.st_mode & 0777;

  if (!overwrite) {
    // O_EXCL refuses an existing target without a race.
    const int out = Ops().Open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (out < 0) {
      const int error = errno;
      close(in);
      fail(error);
    }
    int error = CopyContent(in, out);
    if (close(out) != 0 && error == 0)
      error = errno;
    close(in);
    if (error != 0) {
      unlink(target.c_str());
      fail(error);
    }
    return;
  }

  // Overwriting goes through a temporary file, so a failed copy leaves the old
  // target whole (and copying a file onto itself keeps it).
  std::string temporary;
  const int out = CreateTemporaryBeside(target, temporary, mode);
  if (out < 0) {
    const int error = errno;
    close(in);
    fail(error);
  }
  int error = CopyContent(in, out);
  if (error == 0 && fchmod(out, mode) != 0)
    error = errno;
  if (close(out) != 0 && error == 0)
    error = errno;
  close(in);
  if (error == 0 && std::rename(temporary.c_str(), target.c_str()) != 0)
    error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    fail(error);
  }
}

void FileSystemLinux::WriteFileAtomically(const std::wstring& path, const void* data, std::size_t size) {
  // A link at the target is replaced by the file.
  const filesafety::Written written =
      filesafety::WriteAtomically(CharConv::WToU8(path), data, size, filesafety::Links::e_Replace);
  if (written.error == 0)
    return;
  switch (written.stage) {
  case filesafety::Stage::e_InPlace:
    ThrowNotDurable(path, written.error);
  case filesafety::Stage::e_Folder:
    ThrowFolderWriteError(path, written.error);
  default:
    ThrowWriteError(path, written.error);
  }
}

} // namespace tsr::impl
