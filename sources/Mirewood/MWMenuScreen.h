#pragma once

#include <Mirewood/MWSway.h>

#include <Tessera/Game/Screens/MenuScreen.h>
#include <Tessera/Graphics/RendererTimer.h>
#include <Tessera/Tools/GameSocialCenter.h>

#include <vector>

namespace tsr {
class TImage;
class TPackedImage;
class TParticleEmitter;
class TSpriteAni;
} // namespace tsr

namespace Mirewood {

// The title's main menu on "framework/Screens/MainMenu": the scene assembles
// itself once (the groups slide in, the logo drops, Play fades in, the other
// buttons pop in one by one); a ship sways and the eyes blink for as long as
// it is shown. Any key, mouse button or touch speeds the assembly up; input
// is ignored while "Play" is grayed.
class MWMenuScreen : public tsr::MenuScreen,
                     public tsr::GameSocialCenterEventSink,
                     public tsr::RendererTimerEventSink {
public:
  MWMenuScreen(tsr::ScreenManager& manager, tsr::ProgressInfo progress);
  ~MWMenuScreen() override;

  void Recreate(tsr::ProgressInfo progress) override;
  void CalcScene() override;
  void OnScreenShow() override;
  void OnScreenHide() override;
  bool IsTimeToShowNewPlayer(bool pending, bool& keepAsking) const override;

  void OnGameSocialCenterConnectChanged(tsr::GameSocialCenter& center, bool connected) override;
  void OnRendererTimer(tsr::RendererTimer& timer) override;

  // Grays "Achievements" unless the social centre is connected and
  // "RateGame" once the game was rated.
  void UpdateUnderPlayButtons();

  // The opening assembly is over (Play takes input).
  bool IsSettled() const { return !IsPlayGrayed(); }
  bool IsFast() const { return m_fast; }
  float GetBlinkMin() const { return m_blinkMin; }
  float GetBlinkMax() const { return m_blinkMax; }
  float GetBlinkCountdown() const { return m_blinkCountdown; }
  size_t GetPopQueueSize() const { return m_popQueue.size(); }
  const MWSway& GetSway() const { return m_sway; }
  tsr::RendererTimer& GetRateTimer() const { return *m_rateTimer; }

protected:
  void OnKeyDown(tsr::KeyboardInput& input, tsr::e_Key key) override;
  void OnMouseButtonDown(tsr::MouseInput& input, const tsr::MouseInputButtonEvent& event) override;
  void OnTouchesBegan(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;
  void OnButtonClick(tsr::TButton& button) override;

private:
  using Emitters = std::vector<tsr::RefCounterPtr<tsr::TParticleEmitter>>;

  void LookUpObjects();
  void PrepareUnderPlayButton(tsr::RefCounterPtr<tsr::TButton>& button, bool shown);
  void PlaceInitially();
  void CollectEmitters(const wchar_t* layer, Emitters& emitters) const;
  void Animate(float dt);
  void Blink(float dt);
  void StepPopQueue(float dt);
  void StepUnderPlayButtons(float dt, bool settle);
  bool IsPlayGrayed() const;

  tsr::RefCounterPtr<tsr::TPackedImage> m_background;
  tsr::RefCounterPtr<tsr::TPackedImage> m_foreground;
  tsr::RefCounterPtr<tsr::TPackedImage> m_water;
  tsr::RefCounterPtr<tsr::TImage> m_ship;
  tsr::RefCounterPtr<tsr::TImage> m_logo;
  tsr::RefCounterPtr<tsr::TButton> m_play;
  tsr::RefCounterPtr<tsr::TPackedImage> m_heroine;
  tsr::RefCounterPtr<tsr::TButton> m_newsLetter;
  tsr::RefCounterPtr<tsr::TSpriteAni> m_eyes;
  tsr::RefCounterPtr<tsr::TPackedImage> m_welcome;
  tsr::RefCounterPtr<tsr::TText> m_welcome1;
  tsr::RefCounterPtr<tsr::TText> m_welcome2;
  tsr::RefCounterPtr<tsr::TText> m_version;
  tsr::RefCounterPtr<tsr::TButton> m_fbConnect;
  tsr::RefCounterPtr<tsr::TButton> m_fbDisconnect;
  tsr::RefCounterPtr<tsr::TButton> m_achievements;
  tsr::RefCounterPtr<tsr::TButton> m_rateGame;
  std::vector<tsr::RefCounterPtr<tsr::TPackedImage>> m_underPlayBackgrounds;
  tsr::RefCounterPtr<tsr::TPackedImage> m_smallBackgroundTop;

  std::vector<tsr::RefCounterPtr<tsr::TButton>> m_popQueue;
  Emitters m_backEmitters;
  Emitters m_frontEmitters;
  float m_backSpeed = 0.0f;
  float m_frontSpeed = 0.0f;
  float m_logoSpeed = 0.0f;
  float m_playFadeRate = 1.0f;
  float m_speedFactor = 3.0f;
  float m_blinkMin = 3.0f;
  float m_blinkMax = 3.0f;
  float m_blinkCountdown = 0.0f;
  MWSway m_sway;
  float m_popDelay = 0.25f;
  float m_popCountdown = 0.25f;
  bool m_fast = false;
  tsr::RefCounterPtr<tsr::RendererTimer> m_rateTimer;
};

} // namespace Mirewood
