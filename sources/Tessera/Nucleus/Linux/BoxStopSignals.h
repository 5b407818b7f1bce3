#pragma once

#include <csignal>
#include <sys/types.h>

namespace tsr::impl {

// While a system box is up, SIGTERM and SIGINT end it at once: the processes
// the box started (SDL shows its box in a child process) are killed, and the
// box's own loop asks Stopped(). On the way out the signal goes on to the
// handler that was there before (SDL's, which turns it into a quit of the
// game); a signal that was ignored stays ignored.
class BoxStopSignals {
public:
  BoxStopSignals();
  ~BoxStopSignals();
  BoxStopSignals(const BoxStopSignals&) = delete;
  BoxStopSignals& operator=(const BoxStopSignals&) = delete;

  // The signal that ended the box, 0 while none came.
  static int Stopped();

private:
  struct sigaction m_previous[2];
  bool m_installed[2] = {false, false};
};

} // namespace tsr::impl
