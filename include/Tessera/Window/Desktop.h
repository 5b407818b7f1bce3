#pragma once

#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Window/Monitor.h>
#include <Tessera/Window/VideoMode.h>

#include <string>
#include <vector>

namespace tsr {

class Window;

// The displays, the display of a window, and the creation of the window.
class Desktop {
public:
  // The platform's desktop service.
  static Desktop& Instance();
  // Puts another desktop in place of the system's (null restores it); tests
  // use it for monitors with chosen modes.
  static void Replace(Desktop* replacement);

  virtual void GetPrimaryMonitor(RefCounterPtr<Monitor>& monitor) const = 0;
  // Appends every active display.
  virtual void GetAllMonitors(std::vector<RefCounterPtr<Monitor>>& monitors) const = 0;
  virtual void GetWindowParentMonitor(Window& window, RefCounterPtr<Monitor>& monitor) const = 0;
  // A null parent means the primary monitor.
  virtual void CreateNewWindow(Monitor* parent, const VideoMode& mode, bool fullScreen, bool cooperative,
                               const std::wstring& title, RefCounterPtr<Window>& window) = 0;
  virtual void CreateAlienWindow(void* platformWindow, RefCounterPtr<Window>& window) = 0;

protected:
  ~Desktop() = default;
};

} // namespace tsr
