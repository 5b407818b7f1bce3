/*
 * Catches X errors through an Xlib error handler and turns the first one into text. The
 * constructor clears the caught flag before it installs Catch; Reason syncs so that late errors
 * still reach Catch, then reads the static record; the destructor puts the previous handler back.
 * Handler, flag and record are shared statics, so two traps must not overlap: the second would
 * store Catch itself in s_previous.
 */
#include "Window/Linux/XErrorTrap.h"

#include <Tessera/Nucleus/CharConv.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <string>

namespace tsr::impl {

namespace {

using Handler = int (*)(Display*, XErrorEvent*);

Handler s_previous = nullptr;
bool s_caught = false;
XErrorEvent s_first = {};

// Makes no request of the server, as Xlib asks of an error handler.
int Catch(Display* /*display*/, XErrorEvent* event) {
  if (!s_caught) {
    s_caught = true;
    s_first = *event;
  }
  return 0;
}

// The request's name from Xlib's error database: core requests by number,
// an extension's by its name and minor number.
std::string RequestName(Display* display, const XErrorEvent& error) {
  char name[256] = "";
  if (error.request_code < 128) {
    XGetErrorDatabaseText(display, "XRequest", std::to_string(error.request_code).c_str(), "", name,
                          sizeof(name));
    return *name ? name : "request " + std::to_string(error.request_code);
  }
  // The server assigns extension request codes at run time, so each listed extension is asked for
  // its major code until one equals the failed request's.
  std::string extension;
  int count = 0;
  if (char** names = XListExtensions(display, &count)) {
    for (int i = 0; i < count && extension.empty(); ++i) {
      int major = 0, event = 0, first = 0;
      if (XQueryExtension(display, names[i], &major, &event, &first) && major == error.request_code)
        extension = names[i];
    }
    XFreeExtensionList(names);
  }
  if (extension.empty())
    return "request " + std::to_string(error.request_code) + "." + std::to_string(error.minor_code);
  XGetErrorDatabaseText(display, "XRequest", (extension + "." + std::to_string(error.minor_code)).c_str(), "",
                        name, sizeof(name));
  return *name ? name : extension + " request " + std::to_string(error.minor_code);
}

} // namespace

XErrorTrap::XErrorTrap() {
  s_caught = false;
  s_previous = XSetErrorHandler(Catch);
}

XErrorTrap::~XErrorTrap() {
  // Errors arrive later than the calls that caused them, so the sync has to come before the old
  // handler is back in place.
  if (m_display)
    XSync(static_cast<Display*>(m_display), False);
  XSetErrorHandler(s_previous);
}

std::wstring XErrorTrap::Reason(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  Display* display = nullptr;
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
    display = info.info.x11.display;
  if (!display && s_caught)
    display = s_first.display;
  if (display)
    XSync(display, False);
  m_display = display;
  // Tested only after the sync, which may itself bring in the first error. Once an error is
  // caught, display is set: to the window's or to the error's own.
  if (!s_caught)
    return std::wstring();
  char text[256] = "";
  XGetErrorText(display, s_first.error_code, text, sizeof(text));
  return CharConv::U8ToW(std::string(text) + " in " + RequestName(display, s_first));
}

} // namespace tsr::impl
