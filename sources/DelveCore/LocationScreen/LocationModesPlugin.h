/*
 * Declares the plugin that stands between a location screen, its modes and its night drawer. It is
 * a plugin to the screen, while the private bases show the modes and the drawer only the few
 * screen functions they need.
 */
#pragma once

#include <DelveCore/LocationScreen/LocLevelProjections.h>
#include <DelveCore/LocationScreen/LocModeRegistry.h>
#include <DelveCore/LocationScreen/LocModeScreen.h>
#include <DelveCore/LocationScreen/LocationNightDrawer.h>
#include <DelveCore/LocationScreen/LocationScreenPlugin.h>

namespace DelveCore {

// The location modes and the night drawer of one location screen.
class LocationModesPlugin : public LocationScreenPlugin, private LocModeScreen, private LocLevelProjections {
public:
  // Throws when the screen's template lacks the flashlight pictures.
  explicit LocationModesPlugin(LocationScreen& screen);

  LocationNightDrawer& GetNightDrawer() override { return m_drawer; }

  void ApplyMode(LocationScreen& screen, const std::wstring& mode, bool on, bool recreate) override;
  void CalcScene(LocationScreen& screen, float dt) override;
  bool PreRender(LocationScreen& screen) override;
  // The projection to draw with: the lit box at night, else the plain level.
  const tsr::WorldProjection* GetLevelProjection(LocationScreen& screen, int level) override;
  void PostRender(LocationScreen& screen) override;
  void OnEndLocationLoop(LocationScreen& screen) override;

private:
  void SetShade(e_LocationScreenShade shade, const tsr::Color& color, float duration) override;
  void SetShadeAlphaDelta(e_LocationScreenShade shade, float delta, float duration) override;
  int GetFrontLevel() const override;
  // The plain projection, from which the drawer makes its lit boxes.
  tsr::WorldProjection& GetLevelProjection(int level) const override;
  Location* GetModeLocation() override;
  tsr::GameContext* GetModeContext() override;

  LocationScreen& m_screen;
  LocModeRegistry m_registry;
  // Built with this plugin as its source of projections, a reference it only stores while being
  // constructed.
  LocationNightDrawer m_drawer;
};

} // namespace DelveCore
