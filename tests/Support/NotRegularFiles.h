#pragma once
// Paths that are no regular file where a file is read: a FIFO, a folder and
// a link that loops; and a bound on work that might wait on a FIFO for ever.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace mwtest {

enum class NotRegular { Fifo, Folder, LinkLoop };

struct NotRegularKind {
  NotRegular kind;
  const char* name;
  // The words for it when it is opened to be read.
  const char* reason;
};

inline const NotRegularKind c_NotRegularKinds[] = {
    {NotRegular::Fifo, "FIFO", "It is a FIFO, not a regular file"},
    {NotRegular::Folder, "folder", "It is a folder"},
    {NotRegular::LinkLoop, "link loop", "Too many levels of symbolic links"},
};

// Puts the kind at the path (its folders made, a file there removed).
inline void MakeNotRegular(NotRegular kind, const std::string& path) {
  namespace fs = std::filesystem;
  fs::create_directories(fs::path(path).parent_path());
  fs::remove(path);
  switch (kind) {
  case NotRegular::Fifo:
    ASSERT_EQ(0, mkfifo(path.c_str(), 0600)) << path;
    break;
  case NotRegular::Folder:
    fs::create_directory(path);
    break;
  case NotRegular::LinkLoop:
    fs::create_symlink(fs::path(path).filename(), path);
    break;
  }
}

// Whether the path still is that kind.
inline bool IsStill(NotRegular kind, const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0)
    return false;
  switch (kind) {
  case NotRegular::Fifo:
    return S_ISFIFO(status.st_mode);
  case NotRegular::Folder:
    return S_ISDIR(status.st_mode);
  case NotRegular::LinkLoop:
    return S_ISLNK(status.st_mode);
  }
  return false;
}

// Runs the work. When it has not ended after the bound, the FIFO is opened
// for writing and closed again and again, so that a reader waiting on it
// finds its end and the work goes on. True when the work had to be released.
inline bool RanReleasingFifo(const std::string& fifo, const std::function<void()>& work,
                             std::chrono::milliseconds bound = std::chrono::milliseconds(3000)) {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  std::atomic<bool> released{false};
  std::thread watch([&] {
    std::unique_lock<std::mutex> lock(mutex);
    if (ended.wait_for(lock, bound, [&] { return done; }))
      return;
    while (!done) {
      lock.unlock();
      const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        released = true;
        close(fd);
      }
      lock.lock();
      ended.wait_for(lock, std::chrono::milliseconds(20), [&] { return done; });
    }
  });
  // Ends the watch however the work ends.
  struct Ender {
    std::function<void()> end;
    ~Ender() { end(); }
  } ender{[&] {
    {
      std::lock_guard<std::mutex> lock(mutex);
      done = true;
    }
    ended.notify_all();
    watch.join();
  }};
  work();
  return released;
}

} // namespace mwtest
