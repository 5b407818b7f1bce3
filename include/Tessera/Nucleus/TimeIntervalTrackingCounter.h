/*
 * Keeps the value as a plain number of seconds in the base class; just the reported column type
 * and the text form are replaced here.
 */
#pragma once

#include <Tessera/Nucleus/DoubleTrackingCounter.h>

namespace tsr {

// Seconds, written as hours:minutes:seconds.
class TimeIntervalTrackingCounter : public DoubleTrackingCounter {
public:
  explicit TimeIntervalTrackingCounter(const std::wstring& name, double seconds = 0)
      : DoubleTrackingCounter(name, seconds) {}
  std::wstring GetColumnType() const override { return L"TimeInterval"; }
  std::wstring GetDataString() const override;
};

} // namespace tsr
