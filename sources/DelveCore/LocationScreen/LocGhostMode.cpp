/*
 * Switches the ghost world by keeping at most one effect, remembered in m_effect between calls,
 * and setting the ghost shade.
 */
#include <DelveCore/Location/LocEffectList.h>
#include <DelveCore/LocationScreen/LocGhostEffect.h>
#include <DelveCore/LocationScreen/LocGhostMode.h>
#include <DelveCore/LocationScreen/LocModeScreen.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>

namespace DelveCore {

void LocGhostMode::ApplyMode(LocModeScreen& screen, LocEffectList& effects, bool on) {
  if (!on) {
    if (m_effect) {
      // Taken off the list while m_effect still points to it; the pointer is dropped afterwards.
      effects.RemoveEffect(m_effect.Get());
      m_effect = nullptr;
    }
    screen.SetShade(e_LocationScreenShade_Ghost, tsr::Color::NoColor(), 0.0f);
    return;
  }
  if (!m_effect) {
    Location* location = screen.GetModeLocation();
    tsr::GameContext* context = screen.GetModeContext();
    // With either one null only the shade is set, and a later call with on tries again.
    if (location && context) {
      m_effect = new LocGhostEffect(*context, *location);
      effects.AddEffect(*m_effect);
    }
  }
  const tsr::Color color = tsr::EasySettings(L"project/Effects/GhostWorldNoGoggles")
                               ->Get<tsr::Color>(L"Color", tsr::Color::NoColor());
  screen.SetShade(e_LocationScreenShade_Ghost, color, 0.0f);
}

} // namespace DelveCore
