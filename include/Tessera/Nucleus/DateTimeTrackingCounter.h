#pragma once

#include <Tessera/Nucleus/ValueTrackingCounter.h>

#include <ctime>

namespace tsr {

// A moment (seconds since 1970), written in local time.
class DateTimeTrackingCounter : public ValueTrackingCounter<std::time_t> {
public:
  explicit DateTimeTrackingCounter(const std::wstring& name, std::time_t value = 0)
      : ValueTrackingCounter(name, value) {}
  std::wstring GetColumnType() const override { return L"DateTime"; }
  std::wstring GetDataString() const override;
};

} // namespace tsr
