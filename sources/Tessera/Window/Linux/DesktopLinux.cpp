#include "Window/Linux/DesktopLinux.h"

#include "Window/Linux/WindowLinux.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>

#include <algorithm>
#include <string>

namespace tsr {

namespace impl {

TSR_DEFINE_SINGLETON_INSTANCE(DesktopLinux)

namespace {

[[noreturn]] void ThrowNoDisplay() {
  const char* display = SDL_getenv("DISPLAY");
  ExceptionStream() << L"No display was found to show the game on ("
                    << (display && *display ? L"DISPLAY=" + CharConv::U8ToW(display) : L"DISPLAY is not set")
                    << L")." << ExceptionEnd;
}

// Starts SDL's video. Without a driver named, SDL falls back to one that
// shows nothing when the X server refuses the connection: that counts as a
// refusal too. False when the display was refused.
bool StartVideo() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return false;
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((!asked || !*asked) && (driver == "offscreen" || driver == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_SetError("x11 not available");
    return false;
  }
  return true;
}

} // namespace

DesktopLinux::DesktopLinux() {
  // The game reports window closes itself, and minimises a full-screen window
  // itself when it loses the focus.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // A busy X server can refuse connections for a while: while DISPLAY names
  // one, try again for some seconds, whatever driver is named.
  const char* display = SDL_getenv("DISPLAY");
  const int attempts = display && *display ? 12 : 1;
  bool started = StartVideo();
  for (int attempt = 1; !started && attempt < attempts; ++attempt) {
    SDL_Delay(static_cast<Uint32>(std::min(100 * attempt, 500)));
    started = StartVideo();
  }
  if (!started) {
    // SDL says only "x11 not available" when it cannot reach the X server.
    const std::wstring reason = CharConv::U8ToW(SDL_GetError());
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if ((!asked || !*asked || std::string(asked) == "x11") && reason == L"x11 not available") {
      LogStream(e_LogRecord_Error) << L"The video system could not start: " << reason;
      ThrowNoDisplay();
    }
    ExceptionStream() << L"Failed to initialize the video system. " << reason << ExceptionEnd;
  }
}

DesktopLinux::~DesktopLinux() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void DesktopLinux::GetPrimaryMonitor(RefCounterPtr<MonitorLinux>& monitor) const {
  monitor = new MonitorLinux(0);
}

void DesktopLinux::GetPrimaryMonitor(RefCounterPtr<Monitor>& monitor) const {
  RefCounterPtr<MonitorLinux> primary;
  GetPrimaryMonitor(primary);
  monitor = primary;
}

void DesktopLinux::GetAllMonitors(std::vector<RefCounterPtr<MonitorLinux>>& monitors) const {
  monitors.clear();
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i)
    monitors.push_back(new MonitorLinux(i));
}

void DesktopLinux::GetAllMonitors(std::vector<RefCounterPtr<Monitor>>& monitors) const {
  std::vector<RefCounterPtr<MonitorLinux>> all;
  GetAllMonitors(all);
  monitors.insert(monitors.end(), all.begin(), all.end());
}

void DesktopLinux::GetWindowParentMonitor(SDL_Window* window, RefCounterPtr<MonitorLinux>& monitor) const {
  const int index = window ? SDL_GetWindowDisplayIndex(window) : -1;
  monitor = new MonitorLinux(index >= 0 ? index : 0);
}

void DesktopLinux::GetWindowParentMonitor(Window& window, RefCounterPtr<Monitor>& monitor) const {
  RefCounterPtr<MonitorLinux> parent;
  GetWindowParentMonitor(static_cast<SDL_Window*>(window.GetHandle()), parent);
  monitor = parent;
}

void DesktopLinux::CreateNewWindow(Monitor* parent, const VideoMode& mode, bool fullScreen, bool cooperative,
                                   const std::wstring& title, RefCounterPtr<Window>& window) {
  RefCounterPtr<MonitorLinux> monitor;
  if (!parent)
    GetPrimaryMonitor(monitor);
  else if (auto* linuxMonitor = dynamic_cast<MonitorLinux*>(parent))
    monitor = linuxMonitor;
  else
    Exception::ThrowInvalidArgumentException(L"DesktopLinux::CreateNewWindow(pParentMonitor)");
  window = new WindowLinux(*monitor, mode, fullScreen, cooperative, title);
}

void DesktopLinux::CreateAlienWindow(void* /*platformWindow*/, RefCounterPtr<Window>& /*window*/) {
  Exception::ThrowNotImplementedException(L"DesktopLinux::CreateAlienWindow");
}

} // namespace impl
} // namespace tsr
