#pragma once

#include <cstddef>
#include <sys/stat.h>
#include <sys/types.h>

namespace tsr::impl {

// The POSIX calls by which the file system changes the disk, the one by
// which it looks for an entry, and the open of every file it reads. They are
// the plain calls; a test puts its own in their place to see the order of
// writes, syncs, renames, removals and new folders, or to make a look or a
// read fail.
struct FileOperationsLinux {
  int (*Open)(const char* path, int flags, mode_t mode);
  ssize_t (*Write)(int fd, const void* data, std::size_t size);
  int (*Sync)(int fd);
  int (*Rename)(const char* from, const char* to);
  int (*MakeDirectory)(const char* path, mode_t mode);
  int (*Unlink)(const char* path);
  int (*Status)(const char* path, struct stat* status);

  // The calls in use; a test restores what it replaced.
  static FileOperationsLinux& Current();
};

} // namespace tsr::impl
