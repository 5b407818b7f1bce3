#pragma once

#include "MWDemoOptions.h"

#include <Tessera/Game/Screen.h>

namespace tsr {
class ParticleEmitter;
class Sprite;
class Text;
class TimelineAnimation;
} // namespace tsr

namespace Mirewood {

// The title picture centred in the game world with the game's version below
// it, the sparkle and the demo timeline animation, over the main music.
class MWTitleScreen : public tsr::Screen {
public:
  MWTitleScreen(tsr::GameContext& context, const MWDemoOptions& options);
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
  tsr::RefCounterPtr<tsr::Text> m_version;
  tsr::RefCounterPtr<tsr::ParticleEmitter> m_sparkle;
  tsr::RefCounterPtr<tsr::Sprite> m_orb;
  tsr::RefCounterPtr<tsr::TimelineAnimation> m_orbAnimation;
  long m_drawnFrames = 0;
  bool m_musicPlaying = false;
  bool m_screenshotFailed = false;
};

} // namespace Mirewood
