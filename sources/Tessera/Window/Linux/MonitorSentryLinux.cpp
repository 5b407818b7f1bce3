/*
 * Ties the capture of a display to an object's lifetime: m_hasDesktopMode tells whether a capture
 * is held, so restoring twice, or restoring and then destroying, releases the display once.
 */
#include "Window/Linux/MonitorSentryLinux.h"

namespace tsr {
namespace impl {

MonitorSentryLinux::MonitorSentryLinux(MonitorLinux& monitor, SDL_Window* window)
    : m_monitor(&monitor), m_window(window) {
  m_desktopMode = m_monitor->CaptureDisplay();
  m_hasDesktopMode = true;
}

MonitorSentryLinux::MonitorSentryLinux(MonitorLinux& monitor, SDL_Window* window, const VideoMode& mode)
    : MonitorSentryLinux(monitor, window) {
  try {
    m_monitor->SetCurrentVideoMode(m_window, mode);
  } catch (...) {
    // The delegated constructor has finished, so the destructor runs too after the rethrow; the
    // cleared flag makes that second restore do nothing.
    RestoreOriginalMode();
    throw;
  }
}

MonitorSentryLinux::~MonitorSentryLinux() {
  RestoreOriginalMode();
}

void MonitorSentryLinux::SetCurrentMode(const VideoMode& mode) {
  if (!m_hasDesktopMode) {
    m_desktopMode = m_monitor->CaptureDisplay();
    m_hasDesktopMode = true;
  }
  m_monitor->SetCurrentVideoMode(m_window, mode);
}

void MonitorSentryLinux::RestoreOriginalMode() {
  if (!m_hasDesktopMode)
    return;
  m_monitor->ReleaseDisplay(m_window, &m_desktopMode);
  m_hasDesktopMode = false;
}

} // namespace impl
} // namespace tsr
