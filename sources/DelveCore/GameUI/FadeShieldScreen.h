#pragma once

#include <DelveCore/Game/GameWaitedOp.h>

#include <Tessera/Game/Screen.h>
#include <Tessera/Graphics/Color.h>
#include <Tessera/Graphics/FillRect.h>

namespace DelveCore {

// A coloured cover over the whole window that fades in and out with the
// frame time of its parent screen.
class FadeShieldScreen : public tsr::Screen {
public:
  explicit FadeShieldScreen(tsr::Screen& parent);

  // Over once the window is fully covered; a duration not above 0 covers at once.
  tsr::RefCounterPtr<GameWaitedOp> FadeOut(const tsr::Color& color, bool showLoadingText, float duration);
  // A duration not above 0 uses "project/Effects/LocationFade/DefaultFadeDuration".
  void FadeIn(float duration);

  // 0 uncovered, 1 covered.
  float GetCover() const { return m_cover; }
  bool IsCovered() const { return m_cover >= 1.0f; }
  bool IsFadingOut() const { return m_target > 0.0f; }
  bool IsLoadingTextShown() const { return m_showLoadingText && m_cover > 0.0f; }

  void Recreate(tsr::ProgressInfo /*progress*/) override {}
  void CalcScene() override;
  void RenderScene() override;

private:
  tsr::Screen& m_parent;
  tsr::RefCounterPtr<tsr::FillRect> m_rect;
  tsr::Color m_color = tsr::Color(0, 0, 0, 255);
  float m_cover = 0.0f;
  float m_target = 0.0f;
  float m_rate = 1.0f;
  bool m_showLoadingText = false;
};

} // namespace DelveCore
