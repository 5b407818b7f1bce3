#pragma once

#include <Tessera/Window/Monitor.h>

#include <SDL.h>

namespace tsr {
namespace impl {

// One SDL display. Every lookup makes a new object with its own captured flag.
class MonitorLinux : public Monitor {
public:
  explicit MonitorLinux(int displayIndex) : m_displayIndex(displayIndex) {}

  uint32_t GetHandle() const override { return static_cast<uint32_t>(m_displayIndex); }
  std::wstring GetPersistId() const override;
  bool IsValid() const override;
  VideoMode GetCurrentVideoMode() const override;
  void GetSupportedVideoModes(std::vector<VideoMode>& modes) const override;
  void GetAreaAvailableForWindowContents(RectT<int>& area) const override;

  int GetDisplayIndex() const { return m_displayIndex; }
  static VideoMode CreateVideoModeBySystemDisplayMode(const SDL_DisplayMode& mode);
  // Frame widths of a window: left, top, right, bottom.
  static void GetWindowBorderWidths(RectT<int>& widths);

  bool IsDisplayCaptured() const { return m_captured; }
  // Marks the display as taken by the game; returns the desktop mode.
  SDL_DisplayMode CaptureDisplay();
  // Puts the window full screen on this display in the display mode that
  // matches the mode exactly, over the display's origin in the mode's size;
  // a failure leaves a windowed window where it was.
  void SetCurrentVideoMode(SDL_Window* window, const VideoMode& mode);
  // With a desktop mode, the window leaves full screen, which gives the display
  // its desktop mode back; then the capture ends.
  void ReleaseDisplay(SDL_Window* window, const SDL_DisplayMode* desktopMode);

private:
  int m_displayIndex;
  bool m_captured = false;
};

} // namespace impl
} // namespace tsr
