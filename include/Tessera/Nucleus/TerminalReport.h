#pragma once

#include <string>

namespace tsr {

// Writes why the game stops to standard error, for whoever started it from a
// terminal, with the main log's file when the log is written.
void ReportOnTerminal(const std::wstring& text);

} // namespace tsr
