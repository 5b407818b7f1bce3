#include <Tessera/Nucleus/TimeIntervalTrackingCounter.h>

#include <cmath>
#include <cwchar>

namespace tsr {

std::wstring TimeIntervalTrackingCounter::GetDataString() const {
  // Whole parts in floating point: no value can overflow an integer here.
  const double value = GetValue();
  const double hours = std::trunc(value / 3600) + 0.0;
  const double minutes = std::trunc((value - hours * 3600) / 60) + 0.0;
  const double seconds = std::trunc(value - hours * 3600 - minutes * 60) + 0.0;
  wchar_t text[400];
  std::swprintf(text, sizeof(text) / sizeof(text[0]), L"%02.0f:%02.0f:%02.0f", hours, minutes, seconds);
  return text;
}

} // namespace tsr
