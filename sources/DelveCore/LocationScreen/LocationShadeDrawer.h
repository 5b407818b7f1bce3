#pragma once

#include <Tessera/Graphics/Color.h>
#include <Tessera/Graphics/FillRect.h>

namespace DelveCore {

class ParallaxScreen;

// A tinted rectangle over the front level's world that fades between colours.
class LocationShadeDrawer {
public:
  explicit LocationShadeDrawer(ParallaxScreen& screen);

  // A duration of 0 or less sets the colour at once.
  void SetShade(const tsr::Color& color, float duration);
  const tsr::Color& GetTargetColor() const { return m_target; }
  tsr::Color GetColor() const { return m_rect->GetColor(); }
  void CalcScene(float dt);
  void Render();
  // Whether Render draws anything.
  bool IsDrawn() const;

private:
  ParallaxScreen& m_screen;
  tsr::RefCounterPtr<tsr::FillRect> m_rect;
  tsr::Color m_target = tsr::Color(0, 0, 0, 0);
  float m_duration = 0.0f;
  float m_elapsed = 0.0f;
  int m_difference[4] = {0, 0, 0, 0};
};

} // namespace DelveCore
