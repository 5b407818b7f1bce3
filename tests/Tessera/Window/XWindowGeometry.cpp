/*
 * Asks the X server directly for a window's position on the root window and its size; an all-zero
 * rectangle means that no answer was available.
 */
#include "XWindowGeometry.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace wintest {

SDL_Rect XWindowGeometry(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL checks this version, so it must be filled in before the query.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return SDL_Rect{0, 0, 0, 0};
  Display* display = info.info.x11.display;
  // Lets the server finish pending requests first, so the geometry is current.
  XSync(display, False);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, info.info.x11.window, &attributes))
    return SDL_Rect{0, 0, 0, 0};
  int x = 0;
  int y = 0;
  ::Window child = 0;
  XTranslateCoordinates(display, info.info.x11.window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  return SDL_Rect{x, y, attributes.width, attributes.height};
}

} // namespace wintest
