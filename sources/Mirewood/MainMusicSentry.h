#pragma once

#include <Tessera/Game/ScreenManagerEventSink.h>
#include <Tessera/Nucleus/RefCounter.h>

namespace tsr {
class ScreenManager;
class SonoSoundXml;
} // namespace tsr

namespace Mirewood {

// Plays the menu's intro music ("framework/Screens/MainMenu/IntroMusic") for
// its "Duration{os}" seconds and then the main music, once per run; a
// cancelled sentry leaves the music stack alone until it is destroyed.
class MainMusicSentry : public virtual tsr::RefCounter, public tsr::ScreenManagerEventSink {
public:
  explicit MainMusicSentry(tsr::ScreenManager& manager);
  ~MainMusicSentry() override;
  MainMusicSentry(const MainMusicSentry&) = delete;
  MainMusicSentry& operator=(const MainMusicSentry&) = delete;

  void Cancel() { m_done = true; }
  bool IsDone() const { return m_done; }

  void OnSuperCalcScene(tsr::ScreenManager& manager, float timeDelta) override;

private:
  tsr::RefCounterPtr<tsr::ScreenManager> m_manager;
  tsr::RefCounterPtr<tsr::SonoSoundXml> m_introMusic;
  float m_duration = 0.0f;
  double m_startTime = 0.0;
  bool m_done = false;
};

} // namespace Mirewood
