#include "Window/Linux/MonitorLinux.h"

#include <Tessera/Nucleus/Exception.h>

#include <algorithm>
#include <cmath>

namespace tsr {
namespace impl {

std::wstring MonitorLinux::GetPersistId() const {
  return std::to_wstring(static_cast<unsigned>(m_displayIndex));
}

bool MonitorLinux::IsValid() const {
  SDL_DisplayMode mode;
  return SDL_GetCurrentDisplayMode(m_displayIndex, &mode) == 0;
}

VideoMode MonitorLinux::CreateVideoModeBySystemDisplayMode(const SDL_DisplayMode& mode) {
  // Bits per pixel as stored: a 24-bit desktop keeps 32-bit pixels.
  return VideoMode(mode.w, mode.h, SDL_BYTESPERPIXEL(mode.format) * 8u);
}

VideoMode MonitorLinux::GetCurrentVideoMode() const {
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(m_displayIndex, &mode) != 0)
    return VideoMode();
  return CreateVideoModeBySystemDisplayMode(mode);
}

void MonitorLinux::GetSupportedVideoModes(std::vector<VideoMode>& modes) const {
  modes.clear();
  const int count = SDL_GetNumDisplayModes(m_displayIndex);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(m_displayIndex, i, &mode) != 0)
      continue;
    const VideoMode videoMode = CreateVideoModeBySystemDisplayMode(mode);
    if (std::find(modes.begin(), modes.end(), videoMode) == modes.end())
      modes.push_back(videoMode);
  }
  std::sort(modes.begin(), modes.end(), VideoModeLessCompare());
}

void MonitorLinux::GetWindowBorderWidths(RectT<int>& widths) {
  // The window manager tells the frame of a window only once it has shown
  // one; the least widths a frame is given stand in.
  widths = RectT<int>(12, 32, 12, 12);
}

void MonitorLinux::GetAreaAvailableForWindowContents(RectT<int>& area) const {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(m_displayIndex, &usable) != 0) {
    area = RectT<int>(0, 0, 800, 600);
    return;
  }
  RectT<int> borders;
  GetWindowBorderWidths(borders);
  area = RectT<int>(usable.x + borders.left, usable.y + borders.top, usable.x + usable.w - borders.right,
                    usable.y + usable.h - borders.bottom);
}

SDL_DisplayMode MonitorLinux::CaptureDisplay() {
  if (m_captured)
    ExceptionStream() << L"Display is already captured. Display Id:" << m_displayIndex << L"."
                      << ExceptionEnd;
  SDL_DisplayMode desktop{};
  SDL_GetDesktopDisplayMode(m_displayIndex, &desktop);
  m_captured = true;
  return desktop;
}

void MonitorLinux::SetCurrentVideoMode(SDL_Window* window, const VideoMode& mode) {
  // Only an exact size and depth; of those, the refresh rate nearest 60 Hz.
  SDL_DisplayMode best{};
  bool found = false;
  const int count = SDL_GetNumDisplayModes(m_displayIndex);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode candidate;
    if (SDL_GetDisplayMode(m_displayIndex, i, &candidate) != 0 ||
        CreateVideoModeBySystemDisplayMode(candidate) != mode)
      continue;
    if (!found || std::abs(candidate.refresh_rate - 60) < std::abs(best.refresh_rate - 60))
      best = candidate;
    found = true;
  }
  if (!found)
    ExceptionStream() << L"Specified display mode is not supported. (" << mode.CreateDisplayString() << L")"
                      << ExceptionEnd;
  if (!window)
    ExceptionStream() << L"Failed to switch display mode. (" << mode.CreateDisplayString() << L")"
                      << ExceptionEnd;
  // On X only a window manager moves and sizes a full-screen window; without
  // one the window would keep its windowed place and size, and the picture
  // drawn for the mode would be cut. So the window is first put over the
  // display in the mode's size, as a window manager would put it.
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if (width != mode.GetWidth() || height != mode.GetHeight())
      SDL_SetWindowFullscreen(window, 0);
  }
  SDL_Rect before{0, 0, 0, 0};
  const bool windowed = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0;
  if (windowed) {
    SDL_GetWindowPosition(window, &before.x, &before.y);
    SDL_GetWindowSize(window, &before.w, &before.h);
    SDL_Rect bounds{0, 0, 0, 0};
    SDL_GetDisplayBounds(m_displayIndex, &bounds);
    SDL_SetWindowSize(window, mode.GetWidth(), mode.GetHeight());
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
  }
  if (SDL_SetWindowDisplayMode(window, &best) != 0 ||
      SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0) {
    if (windowed) {
      SDL_SetWindowFullscreen(window, 0);
      SDL_SetWindowSize(window, before.w, before.h);
      SDL_SetWindowPosition(window, before.x, before.y);
    }
    ExceptionStream() << L"Failed to switch display mode. (" << mode.CreateDisplayString() << L")"
                      << ExceptionEnd;
  }
}

void MonitorLinux::ReleaseDisplay(SDL_Window* window, const SDL_DisplayMode* desktopMode) {
  if (desktopMode && window)
    SDL_SetWindowFullscreen(window, 0); // a failure is ignored
  m_captured = false;
}

} // namespace impl
} // namespace tsr
