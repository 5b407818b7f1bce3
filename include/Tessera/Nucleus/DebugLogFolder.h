#pragma once

#include <string>

namespace tsr {

// Keeps the debug log's files in the folder (instead of "ProgramLog" of the
// application data folder) from now on, whatever that folder becomes: for a
// run whose data folder cannot be made. Until the log is destroyed.
void KeepDebugLogIn(const std::wstring& folder);
// The main log's file while this run writes it; empty when the log is off or
// its file could not be opened (a file of an earlier run may be there).
std::wstring WrittenDebugLogFile();

} // namespace tsr
