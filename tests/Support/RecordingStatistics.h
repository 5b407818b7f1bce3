/*
 * Keeps each logged call as one string, in order of arrival, for a test to compare.
 */
#pragma once

#include <Tessera/Tools/ApplicationStatistics.h>

#include <string>
#include <vector>

namespace mwtest {

// Records what the statistics facade forwards.
class RecordingStatistics : public tsr::StatisticsLogger {
public:
  void LogUserName(const std::wstring& name) override { calls.push_back(L"user " + name); }
  void LogEvent(const std::wstring& name, bool) override { calls.push_back(name); }
  void LogEvent(const std::wstring& name, const std::vector<std::wstring>& parameters, bool) override {
    std::wstring call = name;
    // Event "start" with parameters "a" and "b" becomes "start [a] [b]"; with none it reads like a
    // plain event.
    for (const auto& parameter : parameters)
      call += L" [" + parameter + L"]";
    calls.push_back(call);
  }
  std::vector<std::wstring> calls;
};

} // namespace mwtest
