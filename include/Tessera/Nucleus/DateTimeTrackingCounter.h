#pragma once

#include <Tessera/Nucleus/NamedTrackingCounter.h>

#include <ctime>

namespace tsr {

// A moment (seconds since 1970), written in local time.
class DateTimeTrackingCounter : public NamedTrackingCounter {
public:
  explicit DateTimeTrackingCounter(const std::wstring& name, std::time_t value = 0)
      : NamedTrackingCounter(name), m_value(value) {}
  std::wstring GetColumnType() const override { return L"DateTime"; }
  std::wstring GetDataString() const override;
  std::time_t GetValue() const { return m_value; }
  void SetValue(std::time_t value) { m_value = value; }

private:
  std::time_t m_value;
};

} // namespace tsr
