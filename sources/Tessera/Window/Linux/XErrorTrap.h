#pragma once

#include <string>

struct SDL_Window;

namespace tsr::impl {

// Keeps X errors from ending the game while the window and its GL context
// are made: Xlib's default handler prints the error and exits, without the
// game's reason, log or box. The first error is kept and told in words. SDL's
// own handlers, set around the calls that expect errors, still take those.
// The answers to what was asked under the trap are awaited before it goes.
class XErrorTrap {
public:
  XErrorTrap();
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  // Waits until the X server has answered every request of the window's
  // display (none: of the display an error came from), then gives the first
  // error in words ("BadValue (...) in X_GLXCreateContext"); "" when none came.
  std::wstring Reason(SDL_Window* window);

private:
  // The display Reason waited on: waited on again before the trap goes.
  void* m_display = nullptr;
};

} // namespace tsr::impl
