#include "Nucleus/Linux/SystemInfoLinux.h"

#include <Tessera/Nucleus/CharConv.h>

#include <cerrno>
#include <ctime>
#include <sys/utsname.h>

namespace tsr::impl {

TSR_DEFINE_SINGLETON_INSTANCE(SystemInfoLinux)

SystemInfoLinux::SystemInfoLinux() : m_start(NowMicroseconds()) {}

double SystemInfoLinux::GetSystemTime() {
  return static_cast<double>(NowMicroseconds() - m_start) / 1e6;
}

void SystemInfoLinux::Sleep(double seconds) {
  if (!(seconds > 0))
    return;
  const long long micro = static_cast<long long>(seconds * 1e6);
  timespec wait{static_cast<time_t>(micro / 1000000), static_cast<long>(micro % 1000000) * 1000};
  timespec rest{};
  // A signal cuts the sleep short; the rest shrinks every round.
  while (nanosleep(&wait, &rest) != 0 && errno == EINTR)
    wait = rest;
}

std::wstring SystemInfoLinux::GetOperationSystemInfo() {
  utsname name{};
  if (uname(&name) != 0 || name.release[0] == '\0')
    return L"Unknown Linux version";
  return L"Linux v." + CharConv::U8ToW(name.release);
}

long long SystemInfoLinux::NowMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

} // namespace tsr::impl
