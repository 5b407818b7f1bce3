#include "Platform.h"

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
    if (entry->d_name[0] && fnmatch(pattern.c_str(), entry->d_name, FNM_PERIOD) == 0)
      names.emplace_back(entry->d_name);
  }
  closedir(dir);
  return true;
}

FILE* OpenRegularFile(const char* path, const char* mode) {
  int fd;
  do
    fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  while (fd < 0 && errno == EINTR);
  if (fd < 0)
    return nullptr;
  struct stat st;
  int error = 0;
  if (fstat(fd, &st) != 0)
    error = errno;
  else if (S_ISDIR(st.st_mode))
    error = EISDIR;
  else if (!S_ISREG(st.st_mode))
    error = EINVAL;
  else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    error = errno;
  FILE* file = error == 0 ? fdopen(fd, mode) : nullptr;
  if (!file) {
    error = error ? error : errno;
    close(fd);
    errno = error;
  }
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
