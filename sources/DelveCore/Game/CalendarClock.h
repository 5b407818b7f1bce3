#pragma once

#include <ctime>

namespace DelveCore {

// Calendar time and its local time of day; tests replace it.
class CalendarClock {
public:
  virtual ~CalendarClock() = default;
  virtual std::time_t Now() const { return std::time(nullptr); }
  // False when the time cannot be converted.
  virtual bool ToLocal(std::time_t value, std::tm& local) const {
    return localtime_r(&value, &local) != nullptr;
  }

  static const CalendarClock& System() {
    static const CalendarClock clock;
    return clock;
  }
};

} // namespace DelveCore
