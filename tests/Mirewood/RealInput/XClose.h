#pragma once

#include <string>

namespace realinput {

// Asks the window to close as a window manager does: WM_DELETE_WINDOW sent
// through the X server of the display. False when it could not be sent.
bool CloseWindow(const std::string& display, unsigned long window);

} // namespace realinput
