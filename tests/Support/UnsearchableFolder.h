#pragma once
// Looks and opens in a folder fail with EACCES while it lives, as in a folder
// without the search right (root is refused nothing, so a chmod would not do).

#include "Nucleus/Linux/FileOperationsLinux.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>

namespace mwtest {

class UnsearchableFolder {
public:
  explicit UnsearchableFolder(const std::string& folder) : m_real(Ops()) {
    s_folder = folder + "/";
    s_real = m_real;
    Ops().Status = &Status;
    Ops().Open = &Open;
  }
  ~UnsearchableFolder() { Ops() = m_real; }
  UnsearchableFolder(const UnsearchableFolder&) = delete;
  UnsearchableFolder& operator=(const UnsearchableFolder&) = delete;

private:
  static tsr::impl::FileOperationsLinux& Ops() { return tsr::impl::FileOperationsLinux::Current(); }
  static bool Inside(const char* path) {
    return std::string(path).compare(0, s_folder.size(), s_folder) == 0;
  }
  static int Status(const char* path, struct stat* status) {
    if (!Inside(path))
      return s_real.Status(path, status);
    errno = EACCES;
    return -1;
  }
  static int Open(const char* path, int flags, mode_t mode) {
    if (!Inside(path))
      return s_real.Open(path, flags, mode);
    errno = EACCES;
    return -1;
  }

  tsr::impl::FileOperationsLinux m_real;
  inline static std::string s_folder;
  inline static tsr::impl::FileOperationsLinux s_real{};
};

} // namespace mwtest
