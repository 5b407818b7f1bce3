// Which class serves each platform service of the window on Linux.
#include "Window/Linux/DesktopLinux.h"

namespace tsr {

Desktop& Desktop::Instance() {
  return impl::DesktopLinux::Instance();
}

} // namespace tsr
