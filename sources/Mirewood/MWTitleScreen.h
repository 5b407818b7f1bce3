#pragma once

#include "MWDemoOptions.h"

#include <Tessera/Game/TScreen.h>

namespace tsr {
class ParticleEmitter;
class Sprite;
class TimelineAnimation;
} // namespace tsr

namespace Mirewood {

// The title screen of the project's settings (picture, name and version),
// with the sparkle and the demo timeline animation, over the main music.
class MWTitleScreen : public tsr::TScreen {
public:
  MWTitleScreen(tsr::GameContext& context, tsr::ProgressInfo progress, const MWDemoOptions& options);
  ~MWTitleScreen() override;

  void Recreate(tsr::ProgressInfo progress) override;
  void CalcScene() override;
  void RenderScene() override;
  void OnScreenShow() override;
  void OnScreenHide() override;

  bool IsScreenshotFailed() const { return m_screenshotFailed; }

private:
  void Load();

  MWDemoOptions m_options;
  tsr::RefCounterPtr<tsr::Sprite> m_picture;
  tsr::RefCounterPtr<tsr::ParticleEmitter> m_sparkle;
  tsr::RefCounterPtr<tsr::Sprite> m_orb;
  tsr::RefCounterPtr<tsr::TimelineAnimation> m_orbAnimation;
  long m_drawnFrames = 0;
  bool m_musicPlaying = false;
  bool m_screenshotFailed = false;
};

} // namespace Mirewood
