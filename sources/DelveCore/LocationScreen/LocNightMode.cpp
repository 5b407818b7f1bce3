/*
 * Switches night on or off in the screen's night drawer; the effect list is not used.
 */
#include <DelveCore/LocationScreen/LocModeScreen.h>
#include <DelveCore/LocationScreen/LocNightMode.h>
#include <DelveCore/LocationScreen/LocationNightDrawer.h>

namespace DelveCore {

void LocNightMode::ApplyMode(LocModeScreen& screen, LocEffectList& /*effects*/, bool on) {
  screen.GetNightDrawer().SetNight(on);
}

} // namespace DelveCore
