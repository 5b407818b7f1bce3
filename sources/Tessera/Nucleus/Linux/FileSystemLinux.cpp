#include "Nucleus/Linux/FileSystemLinux.h"

#include "Nucleus/FileStreamStdIO.h"
#include "Nucleus/Linux/DirectoryEnumeratorLinux.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FilePath.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tsr::impl {

TSR_DEFINE_SINGLETON_INSTANCE(FileSystemLinux)

namespace {

std::wstring ErrorText(int error) {
  return CharConv::AToW(std::strerror(error));
}

bool LinkStatus(const std::string& path, struct stat& status) {
  return lstat(path.c_str(), &status) == 0;
}

// Writes everything; 0 or the error number.
int WriteAll(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t written = write(fd, bytes, std::min<std::size_t>(size, 1u << 30));
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return errno;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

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

// A new hidden temporary file beside the target; the descriptor or -1.
int CreateTemporaryBeside(const std::string& target, std::string& temporary) {
  const auto slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  temporary = folder + "/." + name + ".tmp-XXXXXX";
  return mkostemp(&temporary[0], O_CLOEXEC);
}

// The mode a saved file gets: the old file's, or 0644 less the umask for a
// new one (never the temporary file's 0600).
mode_t SavedFileMode(const std::string& target) {
  struct stat status;
  if (stat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode))
    return status.st_mode & 07777;
  // The umask is read without changing it (umask() would, for every thread).
  mode_t mask = 022;
  if (FILE* file = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned value = 0;
    while (std::fgets(line, sizeof line, file))
      if (std::sscanf(line, "Umask: %o", &value) == 1) {
        mask = static_cast<mode_t>(value);
        break;
      }
    std::fclose(file);
  }
  return 0644 & ~mask;
}

// Makes a rename in the folder of the path durable. 0 or the error number.
int SyncFolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".")
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return errno;
  int error = fsync(fd) == 0 ? 0 : errno;
  close(fd);
  // Some file systems cannot sync a folder; the rename itself has happened.
  return error == EINVAL ? 0 : error;
}

[[noreturn]] void ThrowCopyError(const std::wstring& from, const std::wstring& to, int error) {
  ExceptionStream() << L"Error copying file from \"" << from << L"\" to \"" << to << L"\". "
                    << ErrorText(error) << L"." << ExceptionEnd;
}

[[noreturn]] void ThrowWriteError(const std::wstring& path, int error) {
  ExceptionStream() << L"Error writing file \"" << path << L"\". " << ErrorText(error) << L"."
                    << ExceptionEnd;
}

} // namespace

bool FileSystemLinux::IsExist(const std::wstring& path) const {
  struct stat status;
  return stat(CharConv::WToU8(path).c_str(), &status) == 0;
}

bool FileSystemLinux::IsDirectory(const std::wstring& path) const {
  struct stat status;
  if (stat(CharConv::WToU8(path).c_str(), &status) != 0)
    ExceptionStream() << L"Error getting file or directory system status \"" << path << L"\"."
                      << ExceptionEnd;
  return S_ISDIR(status.st_mode);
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
  stream = new FileStreamStdIO(path, "rb");
}

void FileSystemLinux::OpenOutputFileStream(const std::wstring& path, bool truncate,
                                           RefCounterPtr<OutputRandomAccessStream>& stream) {
  stream = new FileStreamStdIO(path, truncate ? "wb" : "ab");
}

void FileSystemLinux::RemoveFile(const std::wstring& path) {
  // lstat, so that a dangling link is removed too.
  const std::string file = CharConv::WToU8(path);
  struct stat status;
  if (!LinkStatus(file, status))
    return;
  if (unlink(file.c_str()) != 0 && errno != ENOENT)
    ExceptionStream() << L"Error removing file \"" << path << L"\"." << ExceptionEnd;
}

void FileSystemLinux::CreateDirectory(const std::wstring& path) {
  const std::string folder = CharConv::WToU8(path);
  auto create = [&](const std::string& part) {
    struct stat status;
    if (stat(part.c_str(), &status) == 0)
      return;
    if (mkdir(part.c_str(), 0700) != 0 &&
        !(errno == EEXIST && stat(part.c_str(), &status) == 0 && S_ISDIR(status.st_mode)))
      ExceptionStream() << L"Error creating directory \"" << path << L"\"." << ExceptionEnd;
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
  if (rmdir(folder.c_str()) != 0)
    ExceptionStream() << L"Error removing directory \"" << path << L"\"." << ExceptionEnd;
}

void FileSystemLinux::EnumDirectory(const std::wstring& path,
                                    RefCounterPtr<DirectoryEnumerator>& enumerator) const {
  enumerator = new DirectoryEnumeratorLinux(path);
}

void FileSystemLinux::Move(const std::wstring& from, const std::wstring& to) {
  if (std::rename(CharConv::WToU8(from).c_str(), CharConv::WToU8(to).c_str()) != 0)
    ExceptionStream() << L"Error moving file or directory from \"" << from << L"\" to \"" << to << L"\"."
                      << ExceptionEnd;
}

void FileSystemLinux::CopyFileImpl(const std::wstring& from, const std::wstring& to, bool overwrite) {
  auto fail = [&](int error) { ThrowCopyError(from, to, error); };
  const std::string source = CharConv::WToU8(from);
  const std::string target = CharConv::WToU8(to);
  const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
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
    const int out = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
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
  const int out = CreateTemporaryBeside(target, temporary);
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
  const std::string target = CharConv::WToU8(path);
  auto fail = [&](int error) { ThrowWriteError(path, error); };
  std::string temporary;
  const int fd = CreateTemporaryBeside(target, temporary);
  if (fd < 0)
    fail(errno);
  int error = WriteAll(fd, data, size);
  if (error == 0 && fchmod(fd, SavedFileMode(target)) != 0)
    error = errno;
  if (error == 0 && fsync(fd) != 0)
    error = errno;
  if (close(fd) != 0 && error == 0)
    error = errno;
  if (error == 0 && std::rename(temporary.c_str(), target.c_str()) != 0)
    error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    fail(error);
  }
  if (const int syncError = SyncFolderOf(target))
    fail(syncError);
}

} // namespace tsr::impl
