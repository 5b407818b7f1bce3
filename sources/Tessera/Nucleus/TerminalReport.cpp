#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/TerminalReport.h>

#include <cerrno>
#include <cstdio>

namespace tsr {

void ReportOnTerminal(const std::wstring& text) {
  std::string lines = std::string(program_invocation_short_name) + ": " + CharConv::WToU8(text) + "\n";
  std::wstring log;
  try {
    DebugLog& debugLog = DebugLog::Instance();
    const std::wstring file = debugLog.GetLogDirectory(e_LogGeneration_Current) + L"/tsr1-debug.log";
    if (debugLog.IsEnabled() && FileSystem::Instance().IsExist(file))
      log = file;
  } catch (...) {
    // Said without the log's place.
  }
  if (!log.empty())
    lines += "The log is in \"" + CharConv::WToU8(log) + "\".\n";
  std::fputs(lines.c_str(), stderr);
  std::fflush(stderr);
}

} // namespace tsr
