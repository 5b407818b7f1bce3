#pragma once
// The syncs of a folder fail with an error number while it lives, as a disk
// that does not confirm what was written.

#include "Nucleus/Linux/FileOperationsLinux.h"

#include <cerrno>
#include <fcntl.h>
#include <string>

namespace mwtest {

// The syncs of a folder whose path ends in the name fail with the error
// number, the first `times` of them, while it lives.
class FailingFolderSync {
public:
  FailingFolderSync(const char* name, int error, int times) : m_real(Ops()) {
    s_name = name;
    s_error = error;
    s_left = times;
    s_folder = -1;
    s_real = m_real;
    Ops().Open = &Open;
    Ops().Sync = &Sync;
  }
  ~FailingFolderSync() { Ops() = m_real; }
  FailingFolderSync(const FailingFolderSync&) = delete;
  FailingFolderSync& operator=(const FailingFolderSync&) = delete;

private:
  static tsr::impl::FileOperationsLinux& Ops() { return tsr::impl::FileOperationsLinux::Current(); }
  static int Open(const char* path, int flags, mode_t mode) {
    const int fd = s_real.Open(path, flags, mode);
    const std::string text = path;
    const bool named =
        text.size() >= s_name.size() && text.compare(text.size() - s_name.size(), s_name.size(), s_name) == 0;
    if (fd >= 0 && ((flags & O_DIRECTORY) != 0 && named))
      s_folder = fd;
    else if (fd == s_folder)
      s_folder = -1;
    return fd;
  }
  static int Sync(int fd) {
    if (fd != s_folder || s_left <= 0)
      return s_real.Sync(fd);
    --s_left;
    s_folder = -1;
    errno = s_error;
    return -1;
  }
  tsr::impl::FileOperationsLinux m_real;
  inline static std::string s_name;
  inline static int s_error = 0;
  inline static int s_left = 0;
  inline static int s_folder = -1;
  inline static tsr::impl::FileOperationsLinux s_real{};
};

} // namespace mwtest
