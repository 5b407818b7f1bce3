#pragma once

#include <Tessera/Game/ScreenEventSink.h>
#include <Tessera/Game/TObject.h>
#include <Tessera/Sound/SonoSoundPlayer.h>

namespace tsr {

// A sound of a screen's settings. Objects built from the same settings path
// share one player, so a continuous sound starts with its first user and
// stops with its last. With "PlayOnLoad" it plays while its screen is active.
class TSonoSound : public TObject, protected ScreenEventSink {
public:
  TSonoSound(Screen& screen, SettingsNode& node);
  TSonoSound(e_SonoEventType type, Screen& screen, SettingsNode& node);
  ~TSonoSound() override;

  void UpdateLocalizedResources() override {}
  TObject* Clone() const override;
  void CalcScene() override {}
  void Render() override {}
  RefCounterPtr<Graphic> GetGraphic() override { return nullptr; }

  // False when already playing, or when asked for an active screen and the
  // screen is not active.
  bool PlaySound(bool onlyIfScreenActive);
  void StopSound();
  bool IsPlayingSound() const { return m_playing; }
  bool IsPlayOnLoad() const { return m_player->GetSonoEvents().IsPlayOnLoad(); }
  const SonoSoundXml& GetSonoEvents() const { return m_player->GetSonoEvents(); }

protected:
  void OnScreenActivate(Screen& screen) override;
  void OnScreenDeactivate(Screen& screen) override;

private:
  void Construct(e_SonoEventType type);

  RefCounterPtr<SonoSoundPlayer> m_player;
  bool m_playing = false;
};

} // namespace tsr
