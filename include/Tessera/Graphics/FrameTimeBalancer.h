#pragma once

#include <Tessera/Nucleus/Timer.h>

#include <deque>
#include <vector>

namespace tsr {

// Measures the time between displayed frames and smooths it: the result is
// the median of the last few frame times, so one slow frame never reaches
// the clocks.
class FrameTimeBalancer {
public:
  // 0 means 3 samples.
  explicit FrameTimeBalancer(unsigned long sampleCount = 0);

  // Called once per displayed frame.
  float FixFrameTime();
  // Takes one measured frame time and returns the smoothed one.
  float AddFrameTime(float dt);

private:
  Timer m_timer;
  unsigned long m_sampleCount;
  double m_previousTime;
  double m_currentTime;
  std::deque<float> m_samples;
  std::vector<float> m_work;
};

} // namespace tsr
