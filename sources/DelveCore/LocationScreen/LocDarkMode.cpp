/*
 * Switches the screen's dark shade on at once and fades it out over a configured time.
 */
#include <DelveCore/LocationScreen/LocDarkMode.h>
#include <DelveCore/LocationScreen/LocModeScreen.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>

namespace DelveCore {

void LocDarkMode::ApplyMode(LocModeScreen& screen, LocEffectList& /*effects*/, bool on) {
  if (on) {
    float alpha = tsr::EasySettings(L"project/Effects/DarkMode")->Get(L"Alpha", 0.5f);
    // Outside 0 to 1 (or not a number) the alpha would leave the byte range.
    if (!(alpha >= 0.0f))
      alpha = 0.0f;
    else if (alpha > 1.0f)
      alpha = 1.0f;
    // The cast drops the fraction, so an alpha of 0.5 gives 127. The duration of 0 applies the
    // shade without a fade.
    screen.SetShade(e_LocationScreenShade_Dark, tsr::Color(0, 0, 0, static_cast<uint8_t>(alpha * 255)), 0.0f);
  } else {
    const float duration =
        tsr::EasySettings(L"project/Effects/LocationFade")->Get(L"DefaultFadeDuration", 0.5f);
    screen.SetShade(e_LocationScreenShade_Dark, tsr::Color::NoColor(), duration);
  }
}

} // namespace DelveCore
