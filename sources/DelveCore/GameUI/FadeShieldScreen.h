#pragma once

#include <DelveCore/GameUI/FadeAnimator.h>

#include <Tessera/Game/Screen.h>

namespace DelveCore {

// A coloured cover over the whole view of its underlying screen that fades
// out and in with the shield's frame time; every fade hands out the one
// animator, so a wait on an older fade ends with the latest.
class FadeShieldScreen : public tsr::Screen {
public:
  // The default duration is "project/Effects/LocationFade/DefaultFadeDuration".
  explicit FadeShieldScreen(tsr::Screen& underlying);
  ~FadeShieldScreen() override;

  // A duration not above 0 uses the default.
  tsr::RefCounterPtr<GameWaitedOp> FadeOut(const tsr::Color& color, bool showLoadingText, float duration);
  tsr::RefCounterPtr<GameWaitedOp> FadeIn(float duration);

  bool IsFadedOut() const { return m_animator->IsFadedOut(); }
  bool IsFadedIn() const { return m_animator->IsFadedIn(); }
  bool IsFadingOut() const { return m_animator->IsFadingOut(); }
  bool IsFadingIn() const { return m_animator->IsFadingIn(); }
  // 0 clear, 1 covered.
  float GetCover() const { return m_animator->GetLevel(); }
  bool IsLoadingTextShown() const { return m_animator->IsTextShown(); }
  const FadeAnimator& GetAnimator() const { return *m_animator; }

  const tsr::WorldProjection& GetWorldProjection() const override {
    return m_underlying.GetWorldProjection();
  }
  void Recreate(tsr::ProgressInfo /*progress*/) override {}
  void CalcScene() override;
  void RenderScene() override;

private:
  tsr::Screen& m_underlying;
  tsr::RefCounterPtr<FadeAnimator> m_animator;
};

} // namespace DelveCore
