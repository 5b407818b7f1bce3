#pragma once

#include <cstddef>
#include <sys/types.h>

namespace tsr::impl {

// The POSIX calls by which the file system changes the disk. They are the
// plain calls; a test puts recording ones in their place to see the order of
// writes, syncs, renames and new folders.
struct FileOperationsLinux {
  int (*Open)(const char* path, int flags, mode_t mode);
  ssize_t (*Write)(int fd, const void* data, std::size_t size);
  int (*Sync)(int fd);
  int (*Rename)(const char* from, const char* to);
  int (*MakeDirectory)(const char* path, mode_t mode);

  // The calls in use; a test restores what it replaced.
  static FileOperationsLinux& Current();
};

} // namespace tsr::impl
