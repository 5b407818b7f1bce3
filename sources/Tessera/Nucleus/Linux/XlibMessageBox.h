#pragma once

#include <string>

namespace tsr::impl {

// A plain modal box on the X display drawn with the core font "fixed", which
// every X server has: SDL's own box needs fonts a bare server lacks. Ends on
// its button, Return, Escape, the window's close or a stop signal (see
// BoxStopSignals); false when no display could be opened.
bool ShowXlibMessageBox(const std::wstring& caption, const std::wstring& message);

} // namespace tsr::impl
