#pragma once

#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <vector>

namespace tsr {

// A usage-statistics provider; none is installed in this build.
class StatisticsLogger : public RefCounter {
public:
  virtual void LogUserName(const std::wstring& name) = 0;
  virtual void LogEvent(const std::wstring& name, bool flag) = 0;
  virtual void LogEvent(const std::wstring& name, const std::vector<std::wstring>& parameters, bool flag) = 0;
};

// Forwards statistics events to the installed logger, if any.
class ApplicationStatistics : public FrameworkSingleton {
public:
  static ApplicationStatistics& Instance();
  ~ApplicationStatistics() override;

  static void LogEvent(const std::wstring& name, const std::vector<std::wstring>& parameters, bool flag);
  static void LogEvent(const std::wstring& name, bool flag);
  // The active player's name.
  static void LogActiveUserName();
  static void SetLogger(const RefCounterPtr<StatisticsLogger>& logger);

private:
  RefCounterPtr<StatisticsLogger> m_logger;
};

} // namespace tsr
