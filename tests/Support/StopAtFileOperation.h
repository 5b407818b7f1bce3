#pragma once
// Stops the program with a signal right before its n-th call that changes the
// disk (a new file, a write, a sync, a rename, a removal, a new folder),
// counted from 1, while the object lives; or makes that call fail instead.
// Used in a child process, to see what a kill at that moment leaves.
#include <FileSafety/FileCalls.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mwtest {

class StopAtFileOperation {
public:
  // signal 0: the call fails with the error instead.
  StopAtFileOperation(long n, int signal, int error = EIO) : m_real(Calls()) {
    s_real = m_real;
    s_left = n;
    s_signal = signal;
    s_error = error;
    Calls() = {&Open, &Write, &Sync, &Rename, &MakeDirectory, &Unlink, m_real.Status};
  }
  ~StopAtFileOperation() { Calls() = m_real; }
  StopAtFileOperation(const StopAtFileOperation&) = delete;
  StopAtFileOperation& operator=(const StopAtFileOperation&) = delete;

  // The calls made so far, the stopped one included.
  static long Made(long n) { return n - s_left; }

private:
  static filesafety::FileCalls& Calls() { return filesafety::FileCalls::Current(); }

  // True when this call is to fail.
  static bool Step() {
    if (--s_left != 0)
      return false;
    if (s_signal != 0)
      std::raise(s_signal);
    errno = s_error;
    return s_signal == 0;
  }
  static int Open(const char* path, int flags, mode_t mode) {
    return (flags & O_CREAT) && Step() ? -1 : s_real.Open(path, flags, mode);
  }
  static ssize_t Write(int fd, const void* data, std::size_t size) {
    return Step() ? -1 : s_real.Write(fd, data, size);
  }
  static int Sync(int fd) { return Step() ? -1 : s_real.Sync(fd); }
  static int Rename(const char* from, const char* to) { return Step() ? -1 : s_real.Rename(from, to); }
  static int MakeDirectory(const char* path, mode_t mode) {
    return Step() ? -1 : s_real.MakeDirectory(path, mode);
  }
  static int Unlink(const char* path) { return Step() ? -1 : s_real.Unlink(path); }

  inline static filesafety::FileCalls s_real{};
  inline static long s_left = 0;
  inline static int s_signal = 0;
  inline static int s_error = 0;
  filesafety::FileCalls m_real;
};

// Runs the work in a child process, which ends with the work's status; the
// wait status.
template <class Work> int StatusInChild(Work work) {
  const pid_t child = fork();
  if (child == 0) {
    alarm(60); // the bound of a child that somehow goes on
    _exit(work());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

} // namespace mwtest
