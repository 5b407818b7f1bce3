#pragma once

namespace tsr {

// Elapsed seconds on the system-information time base.
class Timer {
public:
  Timer();
  void Restart();
  double GetElapsedTime() const;

private:
  double m_start;
};

} // namespace tsr
