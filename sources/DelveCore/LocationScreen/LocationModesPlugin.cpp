/*
 * Links a location screen to its modes and its night drawer. Screen calls go to the mode found in
 * the registry or to the drawer, and the modes and the drawer reach back to the screen through the
 * two private interfaces.
 */
#include <DelveCore/LocationScreen/LocationModesPlugin.h>

#include <DelveCore/LocationScreen/LocMode.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

namespace DelveCore {

LocationModesPlugin::LocationModesPlugin(LocationScreen& screen) : m_screen(screen), m_drawer(screen, *this) {
  m_registry.RegisterKnownModes();
}

void LocationModesPlugin::ApplyMode(LocationScreen& screen, const std::wstring& mode, bool on,
                                    bool recreate) {
  LocMode* const known = m_registry.GetMode(mode);
  // A mode the registry does not know is skipped, so a location may carry modes without a screen
  // effect.
  if (!known)
    return;
  if (recreate)
    known->Recreate(*this, screen.Effects(), on);
  else
    known->ApplyMode(*this, screen.Effects(), on);
}

void LocationModesPlugin::CalcScene(LocationScreen& /*screen*/, float /*dt*/) {
  m_drawer.CalcScene();
}

bool LocationModesPlugin::PreRender(LocationScreen& /*screen*/) {
  return m_drawer.PreRender();
}

const tsr::WorldProjection* LocationModesPlugin::GetLevelProjection(LocationScreen& /*screen*/, int level) {
  return &m_drawer.GetProjection(level, e_RenderZOrder_Layer);
}

void LocationModesPlugin::PostRender(LocationScreen& /*screen*/) {
  m_drawer.PostRender();
}

void LocationModesPlugin::OnEndLocationLoop(LocationScreen& /*screen*/) {
  // Releasing also puts the mouse cursor where the captured flashlight stood.
  m_drawer.CaptureFlashlight(false);
}

void LocationModesPlugin::SetShade(e_LocationScreenShade shade, const tsr::Color& color, float duration) {
  m_screen.SetShade(shade, color, duration);
}

void LocationModesPlugin::SetShadeAlphaDelta(e_LocationScreenShade shade, float delta, float duration) {
  m_screen.SetShadeAlphaDelta(shade, delta, duration);
}

int LocationModesPlugin::GetFrontLevel() const {
  return m_screen.GetFrontLevel();
}

tsr::WorldProjection& LocationModesPlugin::GetLevelProjection(int level) const {
  // The qualified call takes ParallaxScreen's own projection, so the drawer gets the plain level
  // and not its lit box back.
  return m_screen.ParallaxScreen::GetLevelProjection(level);
}

Location* LocationModesPlugin::GetModeLocation() {
  return &m_screen.GetLocation();
}

tsr::GameContext* LocationModesPlugin::GetModeContext() {
  return &m_screen.GetContext();
}

} // namespace DelveCore
