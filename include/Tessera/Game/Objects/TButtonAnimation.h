#pragma once

#include <Tessera/Game/Objects/TButtonTheme.h>
#include <Tessera/Graphics/Graphic.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/Sprite.h>

namespace tsr::impl {

// The picture of a button's active state, cross-fading from the previous
// one where the theme asks for it; it takes the button's z position when
// drawn.
class TButtonAnimation : public Graphic {
public:
  TButtonAnimation(Renderer& renderer, TButtonTheme& theme);

  RectT<float> GetPlacementRect(bool censored) const override;

  e_TButtonState GetActiveState() const { return m_activeState; }
  void SetActiveState(e_TButtonState state);
  float GetAlpha() const { return m_alpha; }
  void SetAlpha(float alpha);
  Renderer& GetRenderer() const { return *m_renderer; }
  TButtonTheme& GetTheme() const { return *m_theme; }
  // Rebuilds the active state's sprite without a fade.
  void SetTheme(TButtonTheme& theme);
  PointT<int> GetSpriteSize() const { return PointT<int>(m_sprite->GetWidth(), m_sprite->GetHeight()); }
  const Sprite& GetSprite() const { return *m_sprite; }
  bool IsActiveStateAnimating() const { return m_fadeSprite != nullptr; }
  float GetFadeAlpha() const { return m_fadeSprite ? m_fadeProgress : 0.0f; }
  bool IsVisible() const { return m_visible; }
  float GetTimeInState() const { return m_timeInState; }
  void SetTimeInState(float seconds) { m_timeInState = seconds; }

  void Animate(float dt);
  // Invisible: draws nothing but still takes the z position.
  void Render(bool invisible);

private:
  void CreateActiveStateAnimation(bool fade);

  RefCounterPtr<Renderer> m_renderer;
  RefCounterPtr<TButtonTheme> m_theme;
  e_TButtonState m_activeState = e_TButtonState_Normal;
  RefCounterPtr<Sprite> m_sprite;
  RefCounterPtr<Sprite> m_fadeSprite;
  float m_alpha = 1.0f;
  float m_fadeProgress = 1.0f;
  bool m_visible = true;
  float m_timeInState = 0.0f;
};

} // namespace tsr::impl
