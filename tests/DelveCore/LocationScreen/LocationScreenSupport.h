#pragma once
// What the location screen tests share.
#include <DelveCore/Location/Location.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

namespace locscreentest {

// Ends the location's loop when it runs and disposes of its screen; releases both.
inline void CloseLocationScreen(tsr::RefCounterPtr<DelveCore::Location>& location,
                                tsr::ScreenRefCounterPtr<DelveCore::LocationScreen>& screen) {
  if (screen) {
    if (location && location->IsInLoop())
      location->EndLocationLoop();
    screen->Dispose(false);
  }
  screen = nullptr;
  location = nullptr;
}

} // namespace locscreentest
