#pragma once
// The file system's looks for an entry (stat) or opens of a path ending in a
// name fail with an error number while it lives, as a disk error or a
// permission that root is never refused would make them.

#include "Nucleus/Linux/FileOperationsLinux.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>

namespace mwtest {

class FailingFileOperations {
public:
  enum e_Call { e_Status, e_Open };

  FailingFileOperations(e_Call call, const std::string& name, int error) : m_real(Calls()) {
    s_real = m_real;
    s_name = name;
    s_error = error;
    if (call == e_Status)
      Calls().Status = &Status;
    else
      Calls().Open = &Open;
  }
  ~FailingFileOperations() { Calls() = m_real; }
  FailingFileOperations(const FailingFileOperations&) = delete;
  FailingFileOperations& operator=(const FailingFileOperations&) = delete;

private:
  static tsr::impl::FileOperationsLinux& Calls() { return tsr::impl::FileOperationsLinux::Current(); }
  static bool Fails(const std::string& path) {
    if (path.size() < s_name.size() || path.compare(path.size() - s_name.size(), s_name.size(), s_name) != 0)
      return false;
    errno = s_error;
    return true;
  }
  static int Status(const char* path, struct stat* status) {
    return Fails(path) ? -1 : s_real.Status(path, status);
  }
  static int Open(const char* path, int flags, mode_t mode) {
    return Fails(path) ? -1 : s_real.Open(path, flags, mode);
  }

  tsr::impl::FileOperationsLinux m_real;
  inline static tsr::impl::FileOperationsLinux s_real{};
  inline static std::string s_name;
  inline static int s_error = 0;
};

} // namespace mwtest
