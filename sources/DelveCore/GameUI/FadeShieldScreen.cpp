/*
 * Puts one FadeAnimator behind a screen of its own, so fades can be started here and waited on by
 * the caller. FadeOut and FadeIn set the animator going and return that same object; CalcScene
 * then advances it and RenderScene draws it.
 */
#include <DelveCore/GameUI/FadeShieldScreen.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>

namespace DelveCore {

FadeShieldScreen::FadeShieldScreen(tsr::Screen& underlying)
    : tsr::Screen(underlying.GetContext()), m_underlying(underlying) {
  const float duration =
      tsr::EasySettings(L"project/Effects/LocationFade")->Get<float>(L"DefaultFadeDuration", 1.0f);
  m_animator = new FadeAnimator(*this, duration);
}

FadeShieldScreen::~FadeShieldScreen() = default;

tsr::RefCounterPtr<GameWaitedOp> FadeShieldScreen::FadeOut(const tsr::Color& color, bool showLoadingText,
                                                           float duration) {
  m_animator->FadeOut(color, showLoadingText, duration);
  return m_animator.Get();
}

tsr::RefCounterPtr<GameWaitedOp> FadeShieldScreen::FadeIn(float duration) {
  m_animator->FadeIn(duration);
  return m_animator.Get();
}

void FadeShieldScreen::CalcScene() {
  // The time step comes from the underlying screen's clock, not from this screen's own, so the
  // fade keeps pace with the view it covers.
  m_animator->CalcScene(m_underlying.GetClock().GetTimeDelta());
}

void FadeShieldScreen::RenderScene() {
  m_animator->Render();
}

} // namespace DelveCore
