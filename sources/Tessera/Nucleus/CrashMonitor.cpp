/*
 * Finds out whether the last run ended properly by means of a guard file: Start looks for one left
 * behind and writes its own, Stop removes it. A run that ends without Stop leaves the file for the
 * next Start to find.
 */
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CrashMonitor.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileSystem.h>

namespace tsr {

TSR_DEFINE_SINGLETON_INSTANCE(CrashMonitor)

std::wstring CrashMonitor::GetGurdFilePath() const {
  return ApplicationDataStorage::Instance().GetDataDirectory(L"ProgramData") + L"/RunGuard";
}

void CrashMonitor::Start() {
  if (m_started)
    return;
  m_started = true;
  LogStream(e_LogRecord_Info) << L"Crash monitor starting.";
  try {
    FileSystem& fileSystem = FileSystem::Instance();
    const std::wstring path = GetGurdFilePath();
    // Must come before the write below, or each run would find its own file and report a crash.
    m_previousRunCrashed = fileSystem.IsExist(path);
    fileSystem.CreateDirectory(ApplicationDataStorage::Instance().GetDataDirectory(L"ProgramData"));
    static const char text[] = "If you see this file then program is either running or stopped incorrectly.";
    // Leaves out the terminating zero.
    fileSystem.WriteFileAtomically(path, text, sizeof(text) - 1);
  } catch (...) {
    // Without a guard file the monitor is not running; a later Start tries again.
    m_started = false;
    m_previousRunCrashed = false;
    throw;
  }
  LogStream(e_LogRecord_Info) << L"Crash monitor started. Previous run crashed: "
                              << (m_previousRunCrashed ? 1 : 0) << L".";
}

void CrashMonitor::Stop() {
  if (!m_started)
    return;
  m_started = false;
  // The answer is gone after Stop, so it has to be read while the monitor runs.
  m_previousRunCrashed = false;
  try {
    FileSystem::Instance().RemoveFile(GetGurdFilePath());
    LogStream(e_LogRecord_Info) << L"Crash monitor stopped.";
  } catch (const Exception& e) {
    // A guard file that stays makes the next Start report a crash.
    LogStream(e_LogRecord_Warning) << L"Crash monitor stopped, but guard file not deleted." << L" Error: "
                                   << e.GetText();
  }
}

} // namespace tsr
