#pragma once
// A tool's output is put in place only when whole: written under a temporary
// name beside its target, synced, renamed over it, and the folder synced. On
// failure the target keeps its bytes and the temporary is removed.
#include "CannotWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>

namespace tools {

namespace detail {

// 0 or the error number.
inline int WriteAndSync(int fd, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t count = write(fd, bytes, size);
    if (count < 0 && errno == EINTR)
      continue;
    if (count <= 0)
      return count < 0 ? errno : EIO;
    bytes += count;
    size -= static_cast<std::size_t>(count);
  }
  return fsync(fd) == 0 ? 0 : errno;
}

inline int SyncFolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return errno;
  const int error = fsync(fd) == 0 ? 0 : errno;
  close(fd);
  return error;
}

} // namespace detail

// "" when written, else the message. An existing target that is not a
// regular file (a folder, a FIFO) is refused, never opened. A new file gets
// 0644 less the umask, a replaced one keeps its mode.
inline std::string WriteOutput(const std::string& path, const void* data, std::size_t size) {
  if (!FolderProblem(path).empty())
    return CannotWrite(path, 0);
  struct stat old;
  const bool replaces = stat(path.c_str(), &old) == 0;
  if (replaces && !S_ISREG(old.st_mode))
    return "cannot write " + path + ": it is there and is not a regular file";
  std::string temporary = path + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0)
    return CannotWrite(path, errno);
  int error = 0;
  if (replaces) {
    error = fchmod(fd, old.st_mode & 07777) == 0 ? 0 : errno;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    error = fchmod(fd, 0644 & ~mask) == 0 ? 0 : errno;
  }
  if (error == 0)
    error = detail::WriteAndSync(fd, data, size);
  if (close(fd) != 0 && error == 0)
    error = errno;
  if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0)
    error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    return CannotWrite(path, error);
  }
  error = detail::SyncFolderOf(path);
  return error == 0 ? std::string() : CannotWrite(path, error);
}

inline std::string WriteOutput(const std::string& path, const std::string& bytes) {
  return WriteOutput(path, bytes.data(), bytes.size());
}

} // namespace tools
