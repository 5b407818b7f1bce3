#pragma once

#include <string>

namespace tsr {

// The program's time base, sleeping and a description of the machine.
class SystemInfo {
public:
  static SystemInfo& Instance();
  // Puts another time base in place of the system's (null restores it); tests
  // use it to run frame loops on a fixed step.
  static void Replace(SystemInfo* replacement);

  // Seconds since the service was created (monotonic, microsecond resolution).
  virtual double GetSystemTime() = 0;
  // Suspends the thread; a value of 0 or less returns at once.
  virtual void Sleep(double seconds) = 0;
  virtual std::wstring GetOperationSystemInfo() = 0;
  virtual std::wstring GetHardwareInfo() = 0;
  virtual std::string GetSystemLocale() { return std::string(); }
  virtual void SetSystemLocale(const std::string& /*locale*/) {}
  virtual std::wstring GetDeviceUID() = 0;

protected:
  ~SystemInfo() = default;
};

} // namespace tsr
