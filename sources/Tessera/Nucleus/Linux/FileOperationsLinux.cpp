/*
 * Holds the one table of system calls that file operations go through. It is handed out by
 * reference, so an entry replaced by one caller is seen by the later ones.
 */
#include "Nucleus/Linux/FileOperationsLinux.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tsr::impl {

FileOperationsLinux& FileOperationsLinux::Current() {
  // The entries are matched by position, so their order must follow that of the table's fields.
  static FileOperationsLinux operations{
      [](const char* path, int flags, mode_t mode) { return open(path, flags, mode); },
      [](int fd, const void* data, std::size_t size) { return write(fd, data, size); },
      [](int fd) { return fsync(fd); },
      [](const char* from, const char* to) { return std::rename(from, to); },
      [](const char* path, mode_t mode) { return mkdir(path, mode); },
      [](const char* path) { return unlink(path); },
      [](const char* path, struct stat* status) { return stat(path, status); },
  };
  return operations;
}

} // namespace tsr::impl
