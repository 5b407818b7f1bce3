/*
 * Draws the screen and then covers it with a colour that thins out as the progress rises to 1, so
 * opening clears the view and closing fills it.
 */
#include "Game/WorldRectFill.h"

#include <Tessera/Game/ScreenTransitionColorFade.h>

#include <algorithm>

namespace tsr {

ScreenTransitionColorFade::ScreenTransitionColorFade(Screen& screen, bool open, float duration,
                                                     const Color& color)
    : ScreenTransitionImpl(screen, open, duration), m_color(color),
      m_fill(new impl::WorldRectFill(GetRenderer())), m_params(e_Interpolation_Nearest) {}

ScreenTransitionColorFade::~ScreenTransitionColorFade() = default;

void ScreenTransitionColorFade::SetStartingShadeOpacity(float opacity) {
  if (m_color == Color::Black() && IsCloseTransition())
    m_startingOpacity = opacity;
}

void ScreenTransitionColorFade::RenderScene() {
  ScreenTransition::RenderScene();
  // A close that starts at shade opacity 0.5 has progress 1, so x is 0.5 and the fill alpha 127,
  // matching the shade; at progress 0 the alpha is 255.
  const float x = std::max(0.0f, (1.0f - m_startingOpacity) * GetDrawProgress());
  if (x >= 1.0f)
    return;
  m_params.color = m_color;
  m_params.color.a = static_cast<uint8_t>((1.0f - x) * 255.0f);
  m_fill->Fill(GetRenderer(), m_params);
}

} // namespace tsr
