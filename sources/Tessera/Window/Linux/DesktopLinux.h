#pragma once

#include "Window/Linux/MonitorLinux.h"

#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Window/Desktop.h>

namespace tsr {
namespace impl {

// The desktop over SDL's displays. Creating it starts SDL's video system.
class DesktopLinux : public FrameworkSingleton, public Desktop {
public:
  static DesktopLinux& Instance();

  DesktopLinux();
  ~DesktopLinux() override;

  void GetPrimaryMonitor(RefCounterPtr<Monitor>& monitor) const override;
  void GetAllMonitors(std::vector<RefCounterPtr<Monitor>>& monitors) const override;
  void GetWindowParentMonitor(Window& window, RefCounterPtr<Monitor>& monitor) const override;
  void CreateNewWindow(Monitor* parent, const VideoMode& mode, bool fullScreen, bool cooperative,
                       const std::wstring& title, RefCounterPtr<Window>& window) override;
  void CreateAlienWindow(void* platformWindow, RefCounterPtr<Window>& window) override;

  void GetPrimaryMonitor(RefCounterPtr<MonitorLinux>& monitor) const;
  // Clears the list first.
  void GetAllMonitors(std::vector<RefCounterPtr<MonitorLinux>>& monitors) const;
  // The display that holds the window; the primary one when it lies on none.
  void GetWindowParentMonitor(SDL_Window* window, RefCounterPtr<MonitorLinux>& monitor) const;
};

} // namespace impl
} // namespace tsr
