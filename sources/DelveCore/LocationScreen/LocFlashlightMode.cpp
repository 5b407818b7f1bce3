/*
 * Passes the mode's state straight to the screen's night drawer; the effect list plays no part.
 */
#include <DelveCore/LocationScreen/LocFlashlightMode.h>
#include <DelveCore/LocationScreen/LocModeScreen.h>
#include <DelveCore/LocationScreen/LocationNightDrawer.h>

namespace DelveCore {

void LocFlashlightMode::ApplyMode(LocModeScreen& screen, LocEffectList& /*effects*/, bool on) {
  screen.GetNightDrawer().SetFlashlightOn(on);
}

} // namespace DelveCore
