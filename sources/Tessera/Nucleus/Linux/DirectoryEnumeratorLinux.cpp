/*
 * Walks one folder through an open directory handle, giving one entry for each call of Next until
 * it returns false. Entries come in the order the system reports them, unsorted, and a folder that
 * cannot be opened or read throws.
 */
#include "Nucleus/Linux/DirectoryEnumeratorLinux.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileFault.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace tsr::impl {

namespace {
[[noreturn]] void ThrowEnumerating(const std::wstring& path) {
  FileExceptionStream({path, true, L""})
      << L"Error enumerating directory \"" << path << L"\"." << ExceptionEnd;
}
} // namespace

DirectoryEnumeratorLinux::DirectoryEnumeratorLinux(const std::wstring& path) : m_path(path) {
  m_dir = opendir(CharConv::WToU8(path).c_str());
  if (!m_dir)
    ThrowEnumerating(path);
}

DirectoryEnumeratorLinux::~DirectoryEnumeratorLinux() {
  if (m_dir)
    closedir(m_dir);
}

bool DirectoryEnumeratorLinux::Next(RefCounterPtr<DirectoryEntry>& entry) {
  for (;;) {
    // readdir returns null both at the end and on failure; only errno tells the two apart, so it
    // must be zero before each call.
    errno = 0;
    const dirent* item = readdir(m_dir);
    if (!item) {
      if (errno != 0)
        ThrowEnumerating(m_path);
      return false;
    }
    if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0)
      continue;
    const std::wstring name = CharConv::U8ToW(item->d_name);
    const std::wstring path = m_path + L"/" + name;
    bool isDirectory = item->d_type == DT_DIR;
    if (item->d_type == DT_UNKNOWN) {
      // Some file systems do not report the type; ask without following links.
      struct stat status;
      // Uses the entry's own name bytes, not the converted name. If lstat fails, the entry is
      // still reported, as no folder.
      const std::string full = CharConv::WToU8(m_path) + "/" + item->d_name;
      isDirectory = lstat(full.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    }
    entry = new DirectoryEntry(isDirectory, item->d_name[0] == '.', name, path);
    return true;
  }
}

} // namespace tsr::impl
