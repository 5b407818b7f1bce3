/*
 * Wraps the POSIX calls for time, folder listing and file access behind plain functions that keep
 * no state between calls. Failures come back as false, null, a non-zero result or a size of 0,
 * depending on the function.
 */
#include "Platform.h"

#include <FileSafety/RegularFile.h>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace Loom::Platform {

uint64_t WallClockMilliseconds() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  return static_cast<uint64_t>(tv.tv_sec) * 1000u + static_cast<uint64_t>(tv.tv_usec) / 1000u;
}

bool ListFolder(const std::string& folder, const std::string& pattern, std::vector<std::string>& names) {
  DIR* dir = opendir(folder.c_str());
  if (!dir)
    return false;
  while (dirent* entry = readdir(dir)) {
    // FNM_PERIOD keeps a leading dot from matching a wildcard, so "*" skips ".", ".." and hidden
    // entries.
    if (entry->d_name[0] && fnmatch(pattern.c_str(), entry->d_name, FNM_PERIOD) == 0)
      names.emplace_back(entry->d_name);
  }
  closedir(dir);
  return true;
}

FILE* OpenRegularFile(const char* path, const char* mode) {
  int error = 0;
  const int fd = filesafety::OpenRegularFile(path, error);
  FILE* file = fd < 0 ? nullptr : fdopen(fd, mode);
  // After a failed fdopen the descriptor still belongs to this function; errno is saved first
  // because close may overwrite it.
  if (fd >= 0 && !file) {
    error = errno;
    close(fd);
  }
  // A FIFO or a device has no errno of its own.
  if (!file)
    errno = error > 0 ? error : EINVAL;
  return file;
}

int SeekFile(FILE* file, uint64_t position) {
  return fseeko(file, static_cast<off_t>(position), SEEK_SET);
}

uint64_t FileSize(FILE* file) {
  struct stat st;
  if (fstat(fileno(file), &st) != 0)
    return 0;
  return static_cast<uint64_t>(st.st_size);
}

} // namespace Loom::Platform
