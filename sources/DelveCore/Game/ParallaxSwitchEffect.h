#pragma once

#include <DelveCore/Game/GameNavigate.h>
#include <DelveCore/Game/GameWaitedOp.h>

#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Graphics/Color.h>

namespace tsr {
class ScreenManager;
}

namespace DelveCore {

class FadeShieldScreen;
class GameScreenLoopController;

// Ends the game screen's loop behind a fade to black, once no screen
// transition runs; the first reason asked for wins.
class ParallaxSwitchEffect {
public:
  ParallaxSwitchEffect(tsr::ScreenManager& manager, FadeShieldScreen& shield,
                       GameScreenLoopController& controller);
  ~ParallaxSwitchEffect();
  ParallaxSwitchEffect(const ParallaxSwitchEffect&) = delete;
  ParallaxSwitchEffect& operator=(const ParallaxSwitchEffect&) = delete;

  void StartEffect(e_GameNavigate reason);
  void CalcScene();
  bool IsStarted() const { return m_started; }

private:
  void EffectOver();

  tsr::RefCounterPtr<tsr::ScreenManager> m_manager;
  tsr::ScreenRefCounterPtr<FadeShieldScreen> m_shield;
  GameScreenLoopController* m_controller;
  tsr::Color m_color = tsr::Color(0, 0, 0, 255);
  float m_duration;
  e_GameNavigate m_reason = e_GameNavigate_WaitedOpOver;
  bool m_started = false;
  tsr::RefCounterPtr<GameWaitedOp> m_fade;
};

} // namespace DelveCore
