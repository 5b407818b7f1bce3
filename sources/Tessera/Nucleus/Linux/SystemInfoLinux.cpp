/*
 * Serves time, sleep and system description from POSIX calls. The clock counts from the
 * construction of the singleton, and SystemInfo::Instance() returns that singleton unless Replace
 * has set another object.
 */
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Nucleus/SystemInfo.h>

#include <cerrno>
#include <ctime>
#include <sys/utsname.h>

namespace tsr {

namespace impl {

class SystemInfoLinux : public FrameworkSingleton, public SystemInfo {
public:
  static SystemInfoLinux& Instance();
  SystemInfoLinux() : m_start(NowMicroseconds()) {}

  // Subtracts as integers before dividing, so no precision is lost to a large clock value.
  double GetSystemTime() override { return static_cast<double>(NowMicroseconds() - m_start) / 1e6; }

  void Sleep(double seconds) override {
    // Written as a negation so that NaN returns here too, along with zero and negative times.
    if (!(seconds > 0))
      return;
    const long long micro = static_cast<long long>(seconds * 1e6);
    // Splits the time so that tv_nsec stays below one second, as nanosleep requires: 1.5 s gives
    // 1500000 microseconds, then 1 s and 500000000 ns.
    timespec wait{static_cast<time_t>(micro / 1000000), static_cast<long>(micro % 1000000) * 1000};
    timespec rest{};
    // A signal cuts the sleep short; the rest shrinks every round.
    while (nanosleep(&wait, &rest) != 0 && errno == EINTR)
      wait = rest;
  }

  std::wstring GetOperationSystemInfo() override {
    utsname name{};
    if (uname(&name) != 0 || name.release[0] == '\0')
      return L"Unknown Linux version";
    return L"Linux v." + CharConv::U8ToW(name.release);
  }

  std::wstring GetHardwareInfo() override { return L"Super Computer"; }
  std::wstring GetDeviceUID() override { return std::wstring(); }

private:
  static long long NowMicroseconds() {
    timespec now{};
    // Changes to the wall clock do not move this one, so differences cannot run backwards.
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
  }

  long long m_start;
};

TSR_DEFINE_SINGLETON_INSTANCE(SystemInfoLinux)

} // namespace impl

namespace {
SystemInfo* g_replacement = nullptr;
}

SystemInfo& SystemInfo::Instance() {
  if (g_replacement)
    return *g_replacement;
  return impl::SystemInfoLinux::Instance();
}

// Only the pointer is kept, so the replacement must outlive its use; null brings the Linux object
// back.
void SystemInfo::Replace(SystemInfo* replacement) {
  g_replacement = replacement;
}

} // namespace tsr
