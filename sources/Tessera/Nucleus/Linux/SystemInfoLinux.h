/*
 * Declares the SystemInfo singleton for Linux, whose times are differences from a stored start and
 * not dates.
 */
#pragma once

#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Nucleus/SystemInfo.h>

namespace tsr::impl {

// System information over POSIX: a monotonic clock, nanosleep and uname.
class SystemInfoLinux : public FrameworkSingleton, public SystemInfo {
public:
  static SystemInfoLinux& Instance();
  SystemInfoLinux();

  double GetSystemTime() override;
  void Sleep(double seconds) override;
  std::wstring GetOperationSystemInfo() override;
  std::wstring GetHardwareInfo() override { return L"Super Computer"; }
  std::wstring GetDeviceUID() override { return std::wstring(); }

private:
  static long long NowMicroseconds();

  // Monotonic clock reading in microseconds, taken at construction; GetSystemTime subtracts it, so
  // its seconds start near zero.
  long long m_start;
};

} // namespace tsr::impl
