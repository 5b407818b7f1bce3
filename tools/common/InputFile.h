#pragma once
// The inputs of a tool: a file to read must be a regular file, a folder a
// folder. A file is opened without waiting and looked at before it is read,
// so that a FIFO never blocks (the framework's own check).
#include <FileSafety/RegularFile.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace tools {

namespace detail {

// Why the path cannot be opened to be read, from the error of the open.
inline std::string ReadWords(const std::string& path, int error) {
  if (const char* kind = filesafety::KindWords(error))
    return kind;
  struct stat entry;
  if (error == ENOENT)
    return lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode) ? "it is a link that leads nowhere"
                                                                      : "it does not exist";
  return std::strerror(error);
}

inline std::string CannotReadWords(const std::string& path, const std::string& what, int error) {
  return "cannot read " + (what.empty() ? what : what + " ") + path + ": " + ReadWords(path, error);
}

} // namespace detail

// "cannot read [WHAT ]PATH: <why>", or "" for a regular file that opens
// (links followed).
inline std::string CannotRead(const std::string& path, const std::string& what = std::string()) {
  int error = 0;
  const int fd = filesafety::OpenRegularFile(path.c_str(), error);
  if (fd < 0)
    return detail::CannotReadWords(path, what, error);
  close(fd);
  return std::string();
}

// "cannot use the folder PATH: <why>", or "" for a folder (links followed).
inline std::string CannotUseFolder(const std::string& path) {
  struct stat entry;
  const bool there = stat(path.c_str(), &entry) == 0;
  if (there && S_ISDIR(entry.st_mode))
    return std::string();
  return "cannot use the folder " + path + ": " +
         (there ? "it is not a folder" : detail::ReadWords(path, errno));
}

// The whole of a regular file; false with the message (naming the file as
// what it is read for) when it cannot be read.
inline bool ReadInput(const std::string& path, std::string& bytes, std::string& error,
                      const std::string& what = std::string()) {
  int failure = 0;
  const int fd = filesafety::OpenRegularFile(path.c_str(), failure);
  std::string text;
  char buffer[1 << 16];
  while (fd >= 0) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR)
      continue;
    if (count <= 0) {
      failure = count < 0 ? errno : 0;
      break;
    }
    text.append(buffer, static_cast<std::size_t>(count));
  }
  if (fd >= 0)
    close(fd);
  error = failure == 0 ? std::string() : detail::CannotReadWords(path, what, failure);
  if (failure == 0)
    bytes.swap(text);
  return failure == 0;
}

} // namespace tools
