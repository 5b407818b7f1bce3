#pragma once
// The POSIX calls by which files change on disk, the one by which an entry is
// looked for, and the open of every file read. They are the plain calls; a
// test puts its own in their place to see the order of writes, syncs,
// renames, removals and new folders, to make a call fail, or to stop the
// program before one.
#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace filesafety {

struct FileCalls {
  int (*Open)(const char* path, int flags, mode_t mode);
  ssize_t (*Write)(int fd, const void* data, std::size_t size);
  int (*Sync)(int fd);
  int (*Rename)(const char* from, const char* to);
  int (*MakeDirectory)(const char* path, mode_t mode);
  int (*Unlink)(const char* path);
  int (*Status)(const char* path, struct stat* status);

  // The calls in use; a test restores what it replaced.
  static FileCalls& Current();
};

inline FileCalls& FileCalls::Current() {
  static FileCalls calls{
      [](const char* path, int flags, mode_t mode) { return open(path, flags, mode); },
      [](int fd, const void* data, std::size_t size) { return write(fd, data, size); },
      [](int fd) { return fsync(fd); },
      [](const char* from, const char* to) { return std::rename(from, to); },
      [](const char* path, mode_t mode) { return mkdir(path, mode); },
      [](const char* path) { return unlink(path); },
      [](const char* path, struct stat* status) { return stat(path, status); },
  };
  return calls;
}

} // namespace filesafety
