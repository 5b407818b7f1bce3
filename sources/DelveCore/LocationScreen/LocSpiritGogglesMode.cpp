/*
 * Takes the ghost shade off by an alpha delta, not a new colour, so switching off (delta 0) brings
 * the shade's own alpha back; without a FadeDuration it is 0.
 */
#include <DelveCore/LocationScreen/LocModeScreen.h>
#include <DelveCore/LocationScreen/LocSpiritGogglesMode.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>

namespace DelveCore {

void LocSpiritGogglesMode::ApplyMode(LocModeScreen& screen, LocEffectList& /*effects*/, bool on) {
  const float duration =
      tsr::EasySettings(L"project/Effects/GhostWorldNoGoggles")->Get(L"FadeDuration", 0.0f);
  screen.SetShadeAlphaDelta(e_LocationScreenShade_Ghost, on ? -1.0f : 0.0f, duration);
}

} // namespace DelveCore
