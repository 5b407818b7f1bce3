#pragma once

#include "Window/Linux/MonitorLinux.h"

namespace tsr {
namespace impl {

// Owns the capture of a display for a full-screen window and gives the
// display its desktop mode back.
class MonitorSentryLinux {
public:
  MonitorSentryLinux(MonitorLinux& monitor, SDL_Window* window);
  // Throws when the mode cannot be set; the display is then released again.
  MonitorSentryLinux(MonitorLinux& monitor, SDL_Window* window, const VideoMode& mode);
  ~MonitorSentryLinux();
  MonitorSentryLinux(const MonitorSentryLinux&) = delete;
  MonitorSentryLinux& operator=(const MonitorSentryLinux&) = delete;

  // Captures again first when the display was released.
  void SetCurrentMode(const VideoMode& mode);
  void RestoreOriginalMode();
  MonitorLinux& GetMonitor() { return *m_monitor; }
  bool HasDesktopMode() const { return m_hasDesktopMode; }

private:
  RefCounterPtr<MonitorLinux> m_monitor;
  SDL_Window* m_window;
  SDL_DisplayMode m_desktopMode{};
  bool m_hasDesktopMode = false;
};

} // namespace impl
} // namespace tsr
