#pragma once

#include <Tessera/Nucleus/TimeIntervalTrackingCounter.h>

namespace tsr {

// Adds the seconds of its own lifetime to a time-interval counter.
class TimeIntervalTrackingSentry {
public:
  explicit TimeIntervalTrackingSentry(const RefCounterPtr<TimeIntervalTrackingCounter>& counter);
  ~TimeIntervalTrackingSentry();
  TimeIntervalTrackingSentry(const TimeIntervalTrackingSentry&) = delete;
  TimeIntervalTrackingSentry& operator=(const TimeIntervalTrackingSentry&) = delete;

private:
  RefCounterPtr<TimeIntervalTrackingCounter> m_counter;
  double m_start;
};

} // namespace tsr
