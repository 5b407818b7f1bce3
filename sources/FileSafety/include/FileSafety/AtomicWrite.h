#pragma once
// A file is put in place only when whole: written under a temporary name
// beside its target, synced, renamed over it, and the folder synced. A kill
// at any moment leaves the old file or the new one; the temporaries a killed
// write left are removed by the next write of that target, and a program
// that asks for it removes its temporaries when it is stopped by a signal.
#include "FileCalls.h"
#include "RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace filesafety {

// How a symbolic link at the target is met: replaced by the new file, or
// refused (e_SymbolicLink).
enum class Links { e_Replace, e_Refuse };

// A target that refuses to be written, beside errno's.
enum : int { e_ThereNotRegular = -10, e_SymbolicLink = -11 };

// Where a write stopped: at its target, at the folder that would not take a
// new file, while writing, or once the target held the new bytes (the
// folder's sync failed: the write took effect).
enum class Stage { e_Target, e_Folder, e_Write, e_InPlace };

struct Written {
  int error = 0;
  Stage stage = Stage::e_Target;
};

namespace detail {

// Temporaries beside a target are named "." + name + ".tmp-" and six letters
// or digits; a set of files being put in place is listed in "." + name +
// ".tmp-set" beside its last file.
constexpr char c_TemporaryLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t c_TemporarySuffix = 6;
constexpr char c_TemporaryMark[] = ".tmp-";
constexpr char c_SetMark[] = ".tmp-set";

inline void SplitTarget(const std::string& target, std::string& folder, std::string& name) {
  const auto slash = target.rfind('/');
  folder = slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : target.substr(0, slash);
  name = slash == std::string::npos ? target : target.substr(slash + 1);
}

inline std::string FolderOf(const std::string& path) {
  std::string folder, name;
  SplitTarget(path, folder, name);
  return folder;
}

// Writes everything; 0 or the error number.
inline int WriteAll(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t written = FileCalls::Current().Write(fd, bytes, std::min<std::size_t>(size, 1u << 30));
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return errno;
    }
    if (written == 0)
      return EIO;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

// Makes a rename in the folder of the path durable. 0 or the error number.
inline int SyncFolderOf(const std::string& path) {
  const int fd = FileCalls::Current().Open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0)
    return errno;
  const int error = FileCalls::Current().Sync(fd) == 0 ? 0 : errno;
  close(fd);
  // Some file systems cannot sync a folder; the rename itself has happened.
  return error == EINVAL ? 0 : error;
}

// Makes the data of a file durable. 0 or the error number.
inline int SyncFile(const std::string& path) {
  const int fd = FileCalls::Current().Open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0)
    return errno;
  const int error = FileCalls::Current().Sync(fd) == 0 ? 0 : errno;
  close(fd);
  return error;
}

// The temporaries being written, removed by the stop handler; kept only once
// a program asked for it (a tool runs one thread).
struct Temporaries {
  bool kept = false;
  std::vector<std::string> paths;
};

inline Temporaries& Pending() {
  static Temporaries pending;
  return pending;
}

// The signals that stop a program from outside, held back while the list of
// temporaries changes and while a set of files is put in place.
class HoldStops {
public:
  HoldStops() {
    sigset_t stops;
    sigemptyset(&stops);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
      sigaddset(&stops, signal);
    sigprocmask(SIG_BLOCK, &stops, &m_old);
  }
  ~HoldStops() { sigprocmask(SIG_SETMASK, &m_old, nullptr); }
  HoldStops(const HoldStops&) = delete;
  HoldStops& operator=(const HoldStops&) = delete;

private:
  sigset_t m_old;
};

inline void Forget(const std::string& temporary) {
  Temporaries& pending = Pending();
  if (!pending.kept)
    return;
  const HoldStops hold;
  const auto at = std::find(pending.paths.begin(), pending.paths.end(), temporary);
  if (at != pending.paths.end())
    pending.paths.erase(at);
}

// Removes a temporary that will not be put in place.
inline void Discard(const std::string& temporary) {
  unlink(temporary.c_str());
  Forget(temporary);
}

inline void RemoveOnStop(int signal) {
  for (const std::string& path : Pending().paths)
    unlink(path.c_str());
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

inline bool IsTemporaryOf(const std::string& entry, const std::string& name) {
  const std::string prefix = "." + name + c_TemporaryMark;
  return entry.size() == prefix.size() + c_TemporarySuffix && entry.compare(0, prefix.size(), prefix) == 0 &&
         entry.find_first_not_of(c_TemporaryLetters, prefix.size()) == std::string::npos;
}

// Removes the temporaries an earlier write of the target left when it was
// killed before its rename. Nothing else in the folder is touched.
inline void RemoveStaleTemporaries(const std::string& target) {
  std::string folder, name;
  SplitTarget(target, folder, name);
  DIR* dir = opendir(folder.c_str());
  if (!dir)
    return;
  std::vector<std::string> stale;
  while (const dirent* entry = readdir(dir)) {
    if (IsTemporaryOf(entry->d_name, name))
      stale.push_back(folder + "/" + entry->d_name);
  }
  closedir(dir);
  for (const std::string& path : stale)
    unlink(path.c_str());
}

// Makes a new entry beside the target under a fresh temporary name: create
// is called with a candidate path and returns 0 or the error number (EEXIST
// asks for another name). 0 or the error number.
template <class Create> int CreateBeside(const std::string& target, std::string& temporary, Create create) {
  std::string folder, name;
  SplitTarget(target, folder, name);
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[c_TemporarySuffix];
    if (getrandom(random, sizeof(random), 0) != static_cast<ssize_t>(sizeof(random)))
      return errno ? errno : EIO;
    temporary = folder + "/." + name + c_TemporaryMark;
    for (const unsigned char byte : random)
      temporary += c_TemporaryLetters[byte % (sizeof(c_TemporaryLetters) - 1)];
    const int error = create(temporary);
    if (error != EEXIST)
      return error;
  }
  return EEXIST;
}

// A new temporary file beside the target, made with the mode (less the
// umask), after the target's stale temporaries are gone; the descriptor or
// -1 with errno set. A program that asked for it removes it when stopped.
inline int CreateTemporaryBeside(const std::string& target, std::string& temporary, mode_t mode) {
  RemoveStaleTemporaries(target);
  const HoldStops hold;
  int fd = -1;
  const int error = CreateBeside(target, temporary, [&](const std::string& path) {
    fd = FileCalls::Current().Open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    return fd < 0 ? errno : 0;
  });
  if (error == 0 && Pending().kept)
    Pending().paths.push_back(temporary);
  errno = error;
  return error == 0 ? fd : -1;
}

// True when the path is a regular file (not a link) of exactly these bytes.
inline bool HoldsExactly(const std::string& path, const void* data, std::size_t size) {
  const int fd = FileCalls::Current().Open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0)
    return false;
  struct stat status;
  bool same =
      fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && static_cast<std::size_t>(status.st_size) == size;
  const auto* bytes = static_cast<const uint8_t*>(data);
  std::vector<uint8_t> buffer(same ? std::min<std::size_t>(size, 1u << 16) : 0);
  std::size_t offset = 0;
  while (same && offset < size) {
    const ssize_t count = read(fd, buffer.data(), std::min(buffer.size(), size - offset));
    if (count < 0 && errno == EINTR)
      continue;
    same = count > 0 && std::memcmp(buffer.data(), bytes + offset, static_cast<std::size_t>(count)) == 0;
    offset += count > 0 ? static_cast<std::size_t>(count) : 0;
  }
  close(fd);
  return same;
}

// Writes the bytes to a new temporary beside the target with the target's
// mode (0644 less the umask for a new file), synced and closed. 0 or the
// error number; on failure nothing is left, and folder tells whether the
// folder refused the new file.
inline int WriteTemporary(const std::string& target, const void* data, std::size_t size,
                          std::string& temporary, bool& folder) {
  const int fd = CreateTemporaryBeside(target, temporary, 0644);
  folder = fd < 0;
  if (fd < 0)
    return errno;
  int error = 0;
  struct stat old;
  if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) && fchmod(fd, old.st_mode & 07777) != 0)
    error = errno;
  if (error == 0)
    error = WriteAll(fd, data, size);
  if (error == 0 && FileCalls::Current().Sync(fd) != 0)
    error = errno;
  if (close(fd) != 0 && error == 0)
    error = errno;
  if (error != 0)
    Discard(temporary);
  return error;
}

} // namespace detail

// True for the name (without its folder) of a temporary of this writer or of
// a set being put in place: it is never data.
inline bool IsTemporaryName(const std::string& name) {
  const std::size_t mark = name.rfind(detail::c_TemporaryMark);
  if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark < 2)
    return false;
  const std::string rest = name.substr(mark);
  return rest == detail::c_SetMark || detail::IsTemporaryOf(name, name.substr(1, mark - 1));
}

// What stops a write of the target before anything is written: 0, or
// e_ThereNotRegular (a folder, a FIFO, a device), e_SymbolicLink (a link,
// when links are refused), or the error of looking. A missing target is 0:
// whether its folder takes a new file shows when the file is made.
inline int CheckTarget(const std::string& target, Links links) {
  struct stat status;
  if (lstat(target.c_str(), &status) != 0)
    return errno == ENOENT ? 0 : errno;
  if (S_ISLNK(status.st_mode))
    return links == Links::e_Refuse ? e_SymbolicLink : 0;
  return S_ISREG(status.st_mode) ? 0 : e_ThereNotRegular;
}

// The words for an error of this writer: "it is there and is not a regular
// file", "it is a symbolic link", else the system's.
inline std::string Words(int error) {
  if (error == e_ThereNotRegular)
    return "it is there and is not a regular file";
  if (error == e_SymbolicLink)
    return "it is a symbolic link";
  if (const char* kind = KindWords(error))
    return kind;
  return std::strerror(error);
}

// Writes a whole file safely. A target that is not a regular file is refused
// and never opened; a target that already holds exactly these bytes is not
// rewritten, but it and its folder are synced. A new file gets 0644 less the
// umask, a replaced one keeps its mode. The folder must exist.
inline Written WriteAtomically(const std::string& target, const void* data, std::size_t size, Links links) {
  if (const int problem = CheckTarget(target, links))
    return {problem, Stage::e_Target};
  if (detail::HoldsExactly(target, data, size)) {
    detail::RemoveStaleTemporaries(target);
    int error = detail::SyncFile(target);
    if (error == 0)
      error = detail::SyncFolderOf(target);
    return {error, Stage::e_InPlace};
  }
  std::string temporary;
  bool folder = false;
  int error = detail::WriteTemporary(target, data, size, temporary, folder);
  if (error != 0)
    return {error, folder ? Stage::e_Folder : Stage::e_Write};
  if (FileCalls::Current().Rename(temporary.c_str(), target.c_str()) != 0) {
    error = errno;
    detail::Discard(temporary);
    return {error, Stage::e_Write};
  }
  detail::Forget(temporary);
  return {detail::SyncFolderOf(target), Stage::e_InPlace};
}

// From now on SIGINT, SIGTERM and SIGHUP (unless ignored) remove the temporaries being written
// before they end the program as they would have. For a program of one
// thread; asking again changes nothing.
inline void RemoveTemporariesOnStop() {
  detail::Temporaries& pending = detail::Pending();
  if (pending.kept)
    return;
  pending.kept = true;
  struct sigaction action {};
  action.sa_handler = detail::RemoveOnStop;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP})
    sigaddset(&action.sa_mask, signal);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    // A signal the program was started to ignore stays ignored.
    if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
      sigaction(signal, &action, nullptr);
  }
}

} // namespace filesafety
