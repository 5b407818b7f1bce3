// Which class serves each platform service of the window on Linux.
#include "Window/Linux/DesktopLinux.h"

namespace tsr {

namespace {
Desktop* g_desktopReplacement = nullptr;
}

// Tests put a desktop with chosen monitors and modes in place of the real one.
Desktop& Desktop::Instance() {
  if (g_desktopReplacement)
    return *g_desktopReplacement;
  return impl::DesktopLinux::Instance();
}
void Desktop::Replace(Desktop* replacement) {
  g_desktopReplacement = replacement;
}

} // namespace tsr
