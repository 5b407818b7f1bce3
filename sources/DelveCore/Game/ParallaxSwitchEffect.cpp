/*
 * Hides a screen switch behind a fade, advancing in steps as CalcScene is called: wait for the
 * running transition, fade out, quit the screen loop with the stored reason, fade in.
 */
#include <DelveCore/Game/ParallaxSwitchEffect.h>

#include <DelveCore/Game/GameScreenLoopController.h>
#include <DelveCore/Game/PassageEffect.h>
#include <DelveCore/GameUI/FadeShieldScreen.h>

#include <Tessera/Game/ScreenManager.h>

namespace DelveCore {

ParallaxSwitchEffect::ParallaxSwitchEffect(tsr::ScreenManager& manager, FadeShieldScreen& shield,
                                           GameScreenLoopController& controller)
    : m_manager(&manager), m_shield(&shield), m_controller(&controller),
      m_duration(PassageEffectSettings().duration) {}

ParallaxSwitchEffect::~ParallaxSwitchEffect() = default;

// A second start while one is running is ignored, so the first reason stays.
void ParallaxSwitchEffect::StartEffect(e_GameNavigate reason) {
  if (m_started)
    return;
  m_started = true;
  m_reason = reason;
}

void ParallaxSwitchEffect::CalcScene() {
  if (!m_started)
    return;
  // The held fade operation keeps later calls from starting another.
  if (!m_fade && m_manager->IsTransitionOver())
    m_fade = m_shield->FadeOut(m_color, true, m_duration);
  if (m_fade && m_fade->IsWaitedOpOver())
    EffectOver();
}

// Start flag and fade are cleared before the loop is quit, so the effect can be started anew.
void ParallaxSwitchEffect::EffectOver() {
  m_started = false;
  m_fade = nullptr;
  m_controller->QuitScreenLoop(m_reason, std::wstring());
  m_shield->FadeIn(m_duration);
}

} // namespace DelveCore
