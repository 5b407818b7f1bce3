#pragma once

#include <DelveCore/LocationScreen/LocationScreenShade.h>

#include <Tessera/Graphics/Color.h>

namespace tsr {
class GameContext;
}

namespace DelveCore {

class Location;
class LocationNightDrawer;

// What the location modes change on their location screen.
class LocModeScreen {
public:
  // Fades the shade to the colour over the duration; at once when it is not above 0.
  virtual void SetShade(e_LocationScreenShade shade, const tsr::Color& color, float duration) = 0;
  // Fades the shade's alpha by delta × 255 from its base alpha over the duration.
  virtual void SetShadeAlphaDelta(e_LocationScreenShade shade, float delta, float duration) = 0;
  virtual LocationNightDrawer& GetNightDrawer() = 0;
  // The location shown and its game context; null where the ghost world cannot be built.
  virtual Location* GetModeLocation() { return nullptr; }
  virtual tsr::GameContext* GetModeContext() { return nullptr; }

protected:
  ~LocModeScreen() = default;
};

} // namespace DelveCore
