#pragma once

#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <string>

namespace tsr {

// Detects a previous run that did not end normally through a guard file that
// exists while the program runs.
class CrashMonitor : public FrameworkSingleton {
public:
  static CrashMonitor& Instance();

  void Start();
  void Stop();
  bool IsStarted() const { return m_started; }
  bool WasPreviousRunCrashed() const { return m_previousRunCrashed; }
  std::wstring GetGurdFilePath() const;

private:
  bool m_started = false;
  bool m_previousRunCrashed = false;
};

} // namespace tsr
