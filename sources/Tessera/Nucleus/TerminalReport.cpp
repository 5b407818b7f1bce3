/*
 * Prints a message on standard error under the program's short name, followed by the log file's
 * place if there is one.
 */
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLogFolder.h>
#include <Tessera/Nucleus/TerminalReport.h>

#include <cerrno>
#include <cstdio>

namespace tsr {

void ReportOnTerminal(const std::wstring& text) {
  std::string lines = std::string(program_invocation_short_name) + ": " + CharConv::WToU8(text) + "\n";
  std::wstring log;
  try {
    // The message is already built, so a failure here costs only the second line.
    log = WrittenDebugLogFile();
  } catch (...) {
    // Said without the log's place.
  }
  if (!log.empty())
    lines += "The log is in \"" + CharConv::WToU8(log) + "\".\n";
  std::fputs(lines.c_str(), stderr);
  std::fflush(stderr);
}

} // namespace tsr
