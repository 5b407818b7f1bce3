#pragma once

#include <Tessera/Game/ScreenTransitionImpl.h>
#include <Tessera/Graphics/Color.h>
#include <Tessera/Graphics/RenderingParams.h>

#include <memory>

namespace tsr {

namespace impl {
class WorldRectFill;
}

// Draws the screen under a shade of one colour: opening from full colour to
// clear, closing from the starting opacity to full colour. It waits for the
// transition before it and is never transparent.
class ScreenTransitionColorFade : public ScreenTransitionImpl {
public:
  ScreenTransitionColorFade(Screen& screen, bool open, float duration, const Color& color);
  ~ScreenTransitionColorFade() override;

  bool IsWaitForPreviousOver() const override { return true; }
  void RenderScene() override;

  // Only for a closing fade to black: the shade starts from this opacity.
  void SetStartingShadeOpacity(float opacity);
  float GetStartingShadeOpacity() const { return m_startingOpacity; }

private:
  Color m_color;
  float m_startingOpacity = 0.0f;
  std::unique_ptr<impl::WorldRectFill> m_fill;
  RenderingParams m_params;
};

} // namespace tsr
