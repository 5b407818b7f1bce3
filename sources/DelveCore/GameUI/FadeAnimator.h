#pragma once

#include <DelveCore/Game/GameWaitedOp.h>

#include <Tessera/Graphics/Color.h>
#include <Tessera/Graphics/FillRect.h>

namespace tsr {
class Screen;
class TText;
} // namespace tsr

namespace DelveCore {

// Covers the view with one colour and uncovers it again; as a waited
// operation it is over while no fade runs.
class FadeAnimator : public GameWaitedOp {
public:
  // A default duration not above 0 becomes 1 s. The loading text comes from
  // "project/Screens/GameUI/LoadingText"; without that node there is none.
  FadeAnimator(tsr::Screen& shield, float defaultDuration);
  ~FadeAnimator() override;

  // Starts from a clear view, whatever was covered before.
  void FadeOut(const tsr::Color& color, bool showText, float duration);
  // Starts from the current cover.
  void FadeIn(float duration);
  bool IsFadedOut() const { return m_level >= 1.0f; }
  bool IsFadedIn() const { return m_level <= 0.0f; }
  bool IsFadingOut() const { return m_direction > 0; }
  bool IsFadingIn() const { return m_direction < 0; }
  float GetLevel() const { return m_level; }
  tsr::Color GetColor() const { return m_color; }
  bool IsTextShown() const { return m_showText && m_level > 0.0f; }
  tsr::TText* GetLoadingText() const { return m_text.Get(); }

  void CalcScene(float seconds);
  void Render();
  bool IsWaitedOpOver() override { return m_direction == 0; }

private:
  float Rate(float duration) const;

  tsr::Screen& m_shield;
  tsr::RefCounterPtr<tsr::FillRect> m_rect;
  tsr::RefCounterPtr<tsr::TText> m_text;
  float m_defaultDuration;
  tsr::Color m_color = tsr::Color(0, 0, 0, 255);
  float m_level = 0.0f;
  float m_rate = 1.0f;
  int m_direction = 0;
  bool m_showText = false;
};

} // namespace DelveCore
