#pragma once

#include <string>

namespace tsr {

// Keeps the debug log's files in the folder (instead of "ProgramLog" of the
// application data folder) from now on, whatever that folder becomes: for a
// run whose data folder cannot be made. Until the log is destroyed.
void KeepDebugLogIn(const std::wstring& folder);

} // namespace tsr
