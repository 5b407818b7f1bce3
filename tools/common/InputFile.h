#pragma once
// The inputs of a tool: a file to read must be a regular file, a folder a
// folder. Each is looked at before it is opened, so that a FIFO never blocks.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace tools {

namespace detail {

// "" when the path, links followed, is of the kind; else why not.
inline std::string WhyNot(const std::string& path, bool folder) {
  struct stat entry;
  if (lstat(path.c_str(), &entry) != 0)
    return errno == ENOENT ? "it does not exist" : std::strerror(errno);
  const bool link = S_ISLNK(entry.st_mode);
  if (link && stat(path.c_str(), &entry) != 0)
    return errno == ENOENT ? "it is a link that leads nowhere" : std::strerror(errno);
  if (folder)
    return S_ISDIR(entry.st_mode) ? "" : "it is not a folder";
  if (S_ISREG(entry.st_mode))
    return "";
  if (S_ISDIR(entry.st_mode))
    return link ? "it is a link to a folder" : "it is a folder";
  if (S_ISFIFO(entry.st_mode))
    return "it is a FIFO, not a regular file";
  return "it is not a regular file";
}

} // namespace detail

// "cannot read [WHAT ]PATH: <why>", or "" for a regular file (links followed).
inline std::string CannotRead(const std::string& path, const std::string& what = std::string()) {
  const std::string why = detail::WhyNot(path, false);
  return why.empty() ? why : "cannot read " + (what.empty() ? what : what + " ") + path + ": " + why;
}

// "cannot use the folder PATH: <why>", or "" for a folder (links followed).
inline std::string CannotUseFolder(const std::string& path) {
  const std::string why = detail::WhyNot(path, true);
  return why.empty() ? why : "cannot use the folder " + path + ": " + why;
}

// The whole of a regular file; false with the message (naming the file as
// what it is read for) when it cannot be read.
inline bool ReadInput(const std::string& path, std::string& bytes, std::string& error,
                      const std::string& what = std::string()) {
  error = CannotRead(path, what);
  if (!error.empty())
    return false;
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in)
    text << in.rdbuf();
  if (!in || in.bad()) {
    error = "cannot read " + (what.empty() ? what : what + " ") + path +
            (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string());
    return false;
  }
  bytes = text.str();
  return true;
}

} // namespace tools
