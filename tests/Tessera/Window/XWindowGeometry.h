#pragma once
// Where the X server has a window, which SDL does not report truthfully for a
// full-screen window. Kept apart so that Xlib's macros stay out of the tests.
#include <SDL.h>

namespace wintest {

// The window's place on the root window and its size; all zero when the
// window is not an X window.
SDL_Rect XWindowGeometry(SDL_Window* window);

} // namespace wintest
