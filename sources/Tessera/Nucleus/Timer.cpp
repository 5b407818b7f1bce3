/*
 * Measures the time since construction or the last restart as the difference of two system times.
 */
#include <Tessera/Nucleus/SystemInfo.h>
#include <Tessera/Nucleus/Timer.h>

namespace tsr {

Timer::Timer() : m_start(SystemInfo::Instance().GetSystemTime()) {}

void Timer::Restart() {
  m_start = SystemInfo::Instance().GetSystemTime();
}

double Timer::GetElapsedTime() const {
  return SystemInfo::Instance().GetSystemTime() - m_start;
}

} // namespace tsr
