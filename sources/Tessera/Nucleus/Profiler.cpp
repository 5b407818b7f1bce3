/*
 * Reports on standard output how long a scope takes, from construction to destruction, with
 * interim times on request.
 */
#include <Tessera/Nucleus/Profiler.h>
#include <Tessera/Nucleus/SystemInfo.h>

#include <iostream>

namespace tsr {

Profiler::Profiler(const std::string& name) : m_name(name) {
  std::cout << "===== " << m_name << " START =====" << std::endl;
  // Taken after the start line is printed, so that output is not timed.
  m_start = SystemInfo::Instance().GetSystemTime();
}

Profiler::~Profiler() {
  std::cout << "===== " << m_name << ": " << GetElapsedTime() << " ms END =====" << std::endl;
}

int Profiler::GetElapsedTime() const {
  // Fractions are cut off: 0.0129 seconds give 12.
  return static_cast<int>((SystemInfo::Instance().GetSystemTime() - m_start) * 1000.0);
}

void Profiler::InterReport(const std::string& label) const {
  std::cout << "    " << label << ": " << GetElapsedTime() << " ms" << std::endl;
}

} // namespace tsr
