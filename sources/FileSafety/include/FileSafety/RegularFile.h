#pragma once
// A file is read only when it is a regular file (links followed). It is opened
// without waiting, so that a FIFO with no writer is refused at once instead of
// holding the reader for ever, and looked at before anything is read.
#include "FileCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filesafety {

// Entries that are no regular file, as errors beside errno's (a folder is
// EISDIR).
enum : int { e_Fifo = -1, e_Device = -2, e_NotRegular = -3 };

// 0 for a regular file, else EISDIR or one of the kinds above.
inline int KindOf(mode_t mode) {
  if (S_ISREG(mode))
    return 0;
  if (S_ISDIR(mode))
    return EISDIR;
  if (S_ISFIFO(mode))
    return e_Fifo;
  if (S_ISCHR(mode) || S_ISBLK(mode))
    return e_Device;
  return e_NotRegular;
}

// The descriptor (blocking, close-on-exec), or -1 with error set to an errno
// value or one of the kinds above.
inline int OpenRegularFile(const char* path, int& error) {
  int fd;
  do
    fd = FileCalls::Current().Open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  struct stat status;
  error = fstat(fd, &status) != 0 ? errno : KindOf(status.st_mode);
  if (error == 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    error = errno;
  if (error != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The words for an entry of the wrong kind ("it is a folder"); null for any
// other error.
inline const char* KindWords(int error) {
  switch (error) {
  case EISDIR:
    return "it is a folder";
  case e_Fifo:
    return "it is a FIFO, not a regular file";
  case e_Device:
    return "it is a device, not a regular file";
  case e_NotRegular:
    return "it is not a regular file";
  default:
    return nullptr;
  }
}

} // namespace filesafety
