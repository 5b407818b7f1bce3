/*
 * Formats the value as local time with zero-padded fields; tm counts years from 1900 and months
 * from 0, so 100 and 0 print as 2000-01.
 */
#include <Tessera/Nucleus/DateTimeTrackingCounter.h>

#include <cwchar>

namespace tsr {

std::wstring DateTimeTrackingCounter::GetDataString() const {
  std::tm local{};
  const std::time_t value = GetValue();
  if (!localtime_r(&value, &local))
    return L"time error";
  wchar_t text[96];
  std::swprintf(text, sizeof(text) / sizeof(text[0]), L"%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

} // namespace tsr
