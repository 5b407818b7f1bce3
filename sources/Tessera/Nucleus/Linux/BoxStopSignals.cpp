#include "Nucleus/Linux/BoxStopSignals.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace tsr::impl {

namespace {

const int c_Signals[2] = {SIGTERM, SIGINT};
const int c_MaxChildren = 64;

volatile sig_atomic_t s_stopped = 0;
// The children that were there before the box: they are not the box's.
pid_t s_before[c_MaxChildren];
int s_beforeCount = 0;

// The children of the main thread, read from /proc with calls that a signal
// handler may make; at most max of them.
int ReadChildren(pid_t* children, int max) {
  char path[64];
  std::snprintf(path, sizeof(path), "/proc/self/task/%d/children", static_cast<int>(getpid()));
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return 0;
  char text[1024];
  ssize_t size = 0;
  for (;;) {
    const ssize_t n = read(fd, text + size, sizeof(text) - 1 - static_cast<std::size_t>(size));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    size += n;
  }
  close(fd);
  int count = 0;
  pid_t value = 0;
  bool digits = false;
  for (ssize_t i = 0; i <= size && count < max; ++i) {
    const char c = i < size ? text[i] : ' ';
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      digits = true;
    } else if (digits) {
      children[count++] = value;
      value = 0;
      digits = false;
    }
  }
  return count;
}

void OnStop(int signal) {
  const int saved = errno;
  s_stopped = signal;
  pid_t children[c_MaxChildren];
  const int count = ReadChildren(children, c_MaxChildren);
  for (int i = 0; i < count; ++i) {
    bool before = false;
    for (int j = 0; j < s_beforeCount && !before; ++j)
      before = s_before[j] == children[i];
    if (!before)
      kill(children[i], SIGKILL);
  }
  errno = saved;
}

} // namespace

BoxStopSignals::BoxStopSignals() {
  s_stopped = 0;
  s_beforeCount = ReadChildren(s_before, c_MaxChildren);
  for (int i = 0; i < 2; ++i) {
    if (sigaction(c_Signals[i], nullptr, &m_previous[i]) != 0 || m_previous[i].sa_handler == SIG_IGN)
      continue;
    struct sigaction stop = {};
    stop.sa_handler = OnStop;
    sigemptyset(&stop.sa_mask);
    // No SA_RESTART: a wait of the box's own loop returns to look.
    m_installed[i] = sigaction(c_Signals[i], &stop, nullptr) == 0;
  }
}

BoxStopSignals::~BoxStopSignals() {
  for (int i = 0; i < 2; ++i)
    if (m_installed[i])
      sigaction(c_Signals[i], &m_previous[i], nullptr);
  // A default action would end the game before it says goodbye: the caller
  // ends it with the box.
  const int signal = s_stopped;
  for (int i = 0; i < 2; ++i)
    if (m_installed[i] && signal == c_Signals[i] &&
        ((m_previous[i].sa_flags & SA_SIGINFO) || m_previous[i].sa_handler != SIG_DFL))
      raise(signal);
}

int BoxStopSignals::Stopped() {
  return s_stopped;
}

} // namespace tsr::impl
