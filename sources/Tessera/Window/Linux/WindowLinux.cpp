/*
 * Runs the application's window on SDL: makes it with a GL context, switches it between windowed
 * and full screen, and turns SDL events into signals to the window's sinks. m_sentry holds the
 * display for full screen; it is made on entry and reset on leaving. Losing focus or being
 * minimized gives the display back but keeps the sentry, and regaining focus captures again
 * through it. After a mode or cooperative change the mouse generator is reinstalled, because the
 * capture decides whether it listens to the window or to the application.
 */
#include "Window/Linux/WindowLinux.h"

#include "Window/Linux/DesktopLinux.h"
#include "Window/Linux/XErrorTrap.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>

#include <algorithm>
#include <dlfcn.h>
#include <link.h>
#include <string>

namespace tsr {
namespace impl {

namespace {
// A window event kind handled in HandleSdlEvent must be listed here too, or the dispatcher does
// not pass it on.
const SdlEventTypeSpec c_WindowEvents[] = {
    {SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED},      {SDL_WINDOWEVENT, SDL_WINDOWEVENT_MOVED},
    {SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED},    {SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE},
    {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED}, {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST},
};
// SDL_QUIT belongs to no window, so it is installed on the application target.
const SdlEventTypeSpec c_ApplicationEvents[] = {
    {SDL_QUIT, 0},
};
} // namespace

WindowLinux::WindowLinux(MonitorLinux& monitor, const VideoMode& mode, bool fullScreen, bool cooperative,
                         const std::wstring& title)
    : m_cooperativeCount(cooperative ? 1 : 0), m_keyboardGenerator(GetKeyboardInput()),
      m_mouseGenerator(GetMouseInput()) {
  // No destructor runs for an object whose constructor throws, so a partly made window is taken
  // down here.
  try {
    CreateSystemWindow(monitor, mode, title);
    SetVideoMode(mode, fullScreen);
  } catch (...) {
    DestroySystemWindow();
    throw;
  }
  SDL_ShowWindow(m_window);
  m_mouseGenerator.OnWindowModeChanged(m_window);
  GetMouseInput().GetProtectedEventSource().AddSink(*this);
  GetKeyboardInput().GetProtectedEventSource().AddSink(*this);
  SDL_StartTextInput();
}

WindowLinux::~WindowLinux() {
  GetMouseInput().GetProtectedEventSource().RemoveSink(*this);
  GetKeyboardInput().GetProtectedEventSource().RemoveSink(*this);
  DestroySystemWindow();
}

namespace {

// Keeps the GL driver's modules loaded once a context brought them in: SDL
// unloads them when it closes the display, and the leak checker then reports
// the driver's own allocations from an unnamed module.
void PinGLDriver() {
  // RTLD_NOLOAD takes only modules that are already loaded, and RTLD_NODELETE then keeps them in
  // memory. Returning 0 goes on to the next module.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const std::string path = info->dlpi_name ? info->dlpi_name : "";
        for (const char* part : {"_dri", "gallium", "GLX_mesa", "LLVM", "glapi"})
          if (path.find(part) != std::string::npos)
            dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

} // namespace

void WindowLinux::CreateSystemWindow(MonitorLinux& monitor, const VideoMode& mode,
                                     const std::wstring& title) {
  SDL_Rect bounds{0, 0, 0, 0};
  SDL_GetDisplayBounds(monitor.GetDisplayIndex(), &bounds);
  // SDL reads these attributes when it makes the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // An X error here (a GL driver that is missing, a server that refuses
  // the context) is the reason the window cannot be made.
  XErrorTrap trap;
  // A mode of 0 x 0 still asks for a window of 1 x 1.
  m_window =
      SDL_CreateWindow(CharConv::WToU8(title).c_str(), bounds.x, bounds.y, std::max(mode.GetWidth(), 1),
                       std::max(mode.GetHeight(), 1), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (m_window)
    m_glContext = SDL_GL_CreateContext(m_window);
  // Taken before the teardown, whose own SDL calls could replace the error text.
  const std::wstring sdlError = CharConv::U8ToW(SDL_GetError());
  const std::wstring xError = trap.Reason(m_window);
  // An X error counts as a failure even when SDL has returned both a window and a context.
  if (!xError.empty() || !m_window || !m_glContext) {
    // Undone while the trap holds: a context the server refused may fail
    // again as it goes.
    DestroySystemWindow();
    ExceptionStream() << L"Failed to create system window. "
                      << (xError.empty() ? sdlError : L"X error: " + xError + L".") << ExceptionEnd;
  }
  PinGLDriver();

  const uint32_t id = SDL_GetWindowID(m_window);
  // From here on a throw leaves the window and context standing; the constructor's catch takes
  // them down.
  if (!InstallEventHandler(id, c_WindowEvents, sizeof(c_WindowEvents) / sizeof(c_WindowEvents[0])) ||
      !InstallEventHandler(c_SdlApplicationTarget, c_ApplicationEvents,
                           sizeof(c_ApplicationEvents) / sizeof(c_ApplicationEvents[0])))
    ExceptionStream() << L"Failed to install window event handler." << ExceptionEnd;
  m_keyboardGenerator.InstallEventHandlers(id);
  m_mouseGenerator.InstallWindowModeEventHandlers(m_window);
}

// Serves the destructor as well as a failed creation, so it copes with parts that were not made
// and can run twice, as it does when CreateSystemWindow throws after its own teardown. The order
// matters: handlers go first so that no event reaches them during the teardown, the sentry goes
// while the window it uses to restore the display still exists, and the context goes before its
// window.
void WindowLinux::DestroySystemWindow() {
  m_mouseGenerator.RemoveEventHandlers();
  m_keyboardGenerator.RemoveEventHandlers();
  RemoveAllEventHandlers();
  m_sentry.reset(); // the display gets its desktop mode back
  if (m_glContext) {
    if (SDL_GL_GetCurrentContext() == m_glContext)
      SDL_GL_MakeCurrent(m_window, nullptr);
    SDL_GL_DeleteContext(m_glContext);
    m_glContext = nullptr;
  }
  if (m_window) {
    SDL_DestroyWindow(m_window);
    m_window = nullptr;
  }
}

// Between two full-screen modes the held sentry switches; leaving full screen drops the sentry,
// which restores the desktop mode; entering makes a sentry that captures the display and sets the
// mode; between two windowed modes only the size and place change. m_mode is stored after the
// switch, so when the sentry throws the old mode stays on record and no sink is told.
void WindowLinux::SetVideoMode(const VideoMode& mode, bool fullScreen) {
  if (mode == m_mode && fullScreen == IsFullScreen())
    return;
  RefCounterPtr<MonitorLinux> monitor;
  DesktopLinux::Instance().GetWindowParentMonitor(m_window, monitor);

  int change = e_WindowModeChange_VideoMode;
  if (IsFullScreen() && fullScreen) {
    m_sentry->SetCurrentMode(mode);
  } else if (IsFullScreen() && !fullScreen) {
    m_sentry.reset();
    m_minimizedFullScreen = false;
    change = e_WindowModeChange_FullScreen;
  } else if (!IsFullScreen() && fullScreen) {
    m_sentry.reset(new MonitorSentryLinux(*monitor, m_window, mode));
    change = e_WindowModeChange_FullScreen;
  }

  ResizeSystemWindow(mode, fullScreen);
  m_mode = mode;
  // The choice of handlers reads m_sentry, so it follows the switch. The mouse is evaluated last,
  // against the new size and target.
  UpdateMouseHandler();
  Signal(&WindowEventSink::OnWindowModeChanged, *this, change);
  m_mouseGenerator.OnWindowModeChanged(m_window);
}

void WindowLinux::ResizeSystemWindow(const VideoMode& mode, bool fullScreen) {
  SDL_SetWindowSize(m_window, mode.GetWidth(), mode.GetHeight());
  if (fullScreen)
    return;
  // Centre the window with its title bar on the usable part of its display.
  SDL_Rect avail{0, 0, 0, 0};
  // SDL gives a negative index on failure; display 0 then stands in.
  const int display = std::max(SDL_GetWindowDisplayIndex(m_window), 0);
  if (SDL_GetDisplayUsableBounds(display, &avail) != 0)
    return;
  int titleBar = 0;
  // Where the frame is not known, the title bar counts as 0 and the content alone is centred.
  if (SDL_GetWindowBordersSize(m_window, &titleBar, nullptr, nullptr, nullptr) != 0)
    titleBar = 0;
  // With a usable height of 1040, a title bar of 30 and a mode height of 600, halfV is 205: the
  // content starts 235 below the top of the area, which leaves 205 above the title bar and 205
  // below the content. A mode too tall for the area gives a negative half, and the window sticks
  // out at both ends.
  const int halfV = (avail.h - titleBar - mode.GetHeight()) / 2;
  const int halfH = (avail.w - mode.GetWidth()) / 2;
  SDL_SetWindowPosition(m_window, avail.x + halfH, avail.y + titleBar + halfV);
}

// False while the sentry has given the display back, and also in cooperative mode, even though the
// display may then still be captured.
bool WindowLinux::IsCapturedFullScreen() const {
  return m_sentry && m_sentry->GetMonitor().IsDisplayCaptured() && !IsCooperativeMode();
}

void WindowLinux::UpdateMouseHandler() {
  if (IsCapturedFullScreen())
    m_mouseGenerator.InstallFullScreenEventHandlers();
  else
    m_mouseGenerator.InstallWindowModeEventHandlers(m_window);
}

void WindowLinux::SetCooperativeMode(bool on) {
  const bool was = IsCooperativeMode();
  // Calls are counted up and down; the handlers and sinks are concerned only when the answer of
  // IsCooperativeMode flips during full screen.
  m_cooperativeCount += on ? 1 : -1;
  if (was != IsCooperativeMode() && IsFullScreen()) {
    UpdateMouseHandler();
    Signal(&WindowEventSink::OnWindowModeChanged, *this, static_cast<int>(e_WindowModeChange_Cooperative));
  }
}

void WindowLinux::SetTitle(const std::wstring& title) {
  SDL_SetWindowTitle(m_window, CharConv::WToU8(title).c_str());
  Signal(&WindowEventSink::OnWindowTitleChanged, *this);
}

std::wstring WindowLinux::GetTitle() const {
  return CharConv::U8ToW(SDL_GetWindowTitle(m_window));
}

void WindowLinux::ShowMouseCursor(bool show) {
  if (show == m_cursorShown)
    return;
  m_cursorShown = show;
  UpdateMouseCursor();
}

void WindowLinux::SetMouseCursorPosition(const PointT<int>& point) {
  SDL_WarpMouseInWindow(m_window, point.x, point.y);
  // Fired at once, so the input is told the new position without waiting for SDL's motion event.
  GetMouseInput().FireMouseMove(point);
}

// Only hides the window; the SDL window and its context live on until the destructor.
void WindowLinux::CloseWindow() {
  SDL_HideWindow(m_window);
}

// Does the work of the minimize event ahead of time. When SDL sends that event, the activity and
// full-screen steps find nothing left to change, and only the suspension is added.
void WindowLinux::BeforeAppSwitch() {
  SDL_MinimizeWindow(m_window);
  SetActivityFlag(false);
  CheckMinimizedFullscreen(false);
}

void WindowLinux::AddQuartzArea(const RectT<int>& area, bool /*update*/) {
  m_quartzAreas.push_back(area);
}

void WindowLinux::RemoveQuartzArea(const RectT<int>& area, bool /*update*/) {
  // Takes out one equal entry, so an area added twice has to be removed twice; an unknown area
  // changes nothing.
  auto it = std::find(m_quartzAreas.begin(), m_quartzAreas.end(), area);
  if (it != m_quartzAreas.end())
    m_quartzAreas.erase(it);
}

void WindowLinux::CheckMinimizedFullscreen(bool active) {
  if (!IsFullScreen())
    return;
  if (!active && !m_minimizedFullScreen) {
    // Set before the calls below, so a nested call, or the focus loss that comes along with a
    // minimize, does not release the display again.
    m_minimizedFullScreen = true;
    // The sentry object stays, so the display can be captured through it again when focus returns.
    m_sentry->RestoreOriginalMode();
    SDL_MinimizeWindow(m_window);
    Signal(&WindowEventSink::OnWindowModeChanged, *this, static_cast<int>(e_WindowModeChange_Minimized));
    UpdateMouseCursor();
  } else if (active && m_minimizedFullScreen) {
    m_minimizedFullScreen = false;
    SDL_RestoreWindow(m_window);
    // The sentry holds no capture at this point, so it captures the display first and then sets
    // the mode the window had.
    m_sentry->SetCurrentMode(m_mode);
    Signal(&WindowEventSink::OnWindowModeChanged, *this, static_cast<int>(e_WindowModeChange_Minimized));
    UpdateMouseCursor();
  }
}

void WindowLinux::SetActivityFlag(bool active) {
  if (active == m_active)
    return;
  // Stored before the cursor update, which reads it.
  m_active = active;
  UpdateMouseCursor();
  Signal(&WindowEventSink::OnWindowActivityChanged, *this);
}

void WindowLinux::SetSuspended(bool suspended) {
  if (suspended == m_suspended)
    return;
  m_suspended = suspended;
  Signal(&WindowEventSink::OnWindowSuspendedChanged, *this);
}

void WindowLinux::UpdateMouseCursor() {
  // The cursor is hidden only when hiding was asked for, the window is active and the mouse is
  // inside; in any other case it stays visible for the rest of the desktop.
  if (m_cursorShown || !m_active || !GetMouseInput().IsMouseInside())
    SDL_ShowCursor(SDL_ENABLE);
  else if (SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE)
    SDL_ShowCursor(SDL_DISABLE);
}

// Returning true ends the event here; moves, minimizing and focus changes return false so that
// handlers later in the order see them too. The extra reference is taken only when the count is
// above 0: for a window nobody owns yet, dropping it again could destroy the window.
bool WindowLinux::HandleSdlEvent(const SDL_Event& event) {
  // A listener may release the last reference to the window.
  RefCounterPtr<WindowLinux> keepAlive(GetRefCount() > 0 ? this : nullptr);
  // Only a signal or the session ending sends it: the window's own close
  // does not end the application (see DesktopLinux).
  if (event.type == SDL_QUIT) {
    Signal(&WindowEventSink::OnWindowWantToClose, *this, true);
    return true;
  }
  if (event.type != SDL_WINDOWEVENT)
    return false;
  switch (event.window.event) {
  case SDL_WINDOWEVENT_EXPOSED:
    Signal(&WindowEventSink::OnWindowDrawContent, *this);
    return true;
  case SDL_WINDOWEVENT_MOVED:
    // The window has moved under a resting pointer, which may now be inside, outside or at another
    // point of the content.
    m_mouseGenerator.OnWindowModeChanged(m_window);
    return false;
  case SDL_WINDOWEVENT_MINIMIZED:
  case SDL_WINDOWEVENT_FOCUS_LOST:
    // Minimizing often brings a focus loss as well; whichever event comes second finds the flags
    // already set and signals nothing.
    SetActivityFlag(false);
    CheckMinimizedFullscreen(false);
    SetSuspended(true);
    return false;
  case SDL_WINDOWEVENT_CLOSE:
    // The player closed the window: the game may still ask.
    Signal(&WindowEventSink::OnWindowWantToClose, *this, false);
    return true;
  case SDL_WINDOWEVENT_FOCUS_GAINED:
    // The display is captured again before the suspension ends, so sinks resume with the
    // full-screen mode in place.
    SetActivityFlag(true);
    CheckMinimizedFullscreen(true);
    SetSuspended(false);
    // The first activation is skipped, since the constructor has already evaluated the mouse.
    if (m_activatedBefore)
      m_mouseGenerator.OnWindowModeChanged(m_window);
    m_activatedBefore = true;
    return false;
  default:
    return false;
  }
}

// Whether the cursor shows depends on the mouse being inside, so this and the two methods below
// work it out again.
void WindowLinux::OnMouseMove(MouseInput& /*input*/, const MouseHitTestInfo& /*info*/) {
  UpdateMouseCursor();
}
void WindowLinux::OnMouseEnter(MouseInput& /*input*/, const MouseHitTestInfo& /*info*/) {
  UpdateMouseCursor();
}
void WindowLinux::OnMouseLeave(MouseInput& /*input*/) {
  UpdateMouseCursor();
}

} // namespace impl
} // namespace tsr
