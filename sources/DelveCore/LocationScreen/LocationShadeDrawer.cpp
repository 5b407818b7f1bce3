/*
 * Tints the front level's world with a rectangle whose colour fades linearly. SetShade stores the
 * goal and each channel's distance to it, CalcScene must run every frame to advance the fade, and
 * Render skips a rectangle with zero alpha.
 */
#include <DelveCore/LocationScreen/LocationShadeDrawer.h>
#include <DelveCore/LocationScreen/ParallaxScreen.h>

#include <algorithm>

namespace DelveCore {

namespace {
uint8_t& Channel(tsr::Color& color, int i) {
  return i == 0 ? color.r : i == 1 ? color.g : i == 2 ? color.b : color.a;
}
} // namespace

LocationShadeDrawer::LocationShadeDrawer(ParallaxScreen& screen)
    : m_screen(screen), m_rect(new tsr::FillRect(screen.GetRenderer(), 0.0f, 0.0f, tsr::Color::White())) {
  m_rect->SetColor(tsr::Color(0, 0, 0, 0));
}

void LocationShadeDrawer::SetShade(const tsr::Color& color, float duration) {
  m_target = color;
  m_duration = duration;
  m_elapsed = 0.0f;
  tsr::Color current = m_rect->GetColor();
  tsr::Color target = color;
  // Measured from the colour on show, so a new shade set in mid-fade continues without a jump.
  for (int i = 0; i < 4; ++i)
    m_difference[i] = Channel(target, i) - Channel(current, i);
  if (!(duration > 0.0f))
    m_rect->SetColor(color);
}

void LocationShadeDrawer::CalcScene(float dt) {
  // Done before the early return, so the rectangle follows the projection even when no fade runs.
  const tsr::RectT<float> world = m_screen.GetWorldProjection().GetWorldRect();
  m_rect->SetSize(world.GetWidth(), world.GetHeight());
  m_rect->Placement().SetPosition(tsr::PointT<float>(world.left, world.top));
  if (!(m_elapsed < m_duration))
    return;
  m_elapsed = std::min(m_duration, m_elapsed + dt);
  // k falls from 1 to 0. Alpha going from 0 to 200 in 2 s has k = 0.75 after 0.5 s: 200 - 200 *
  // 0.75 = 50.
  const float k = (m_duration - m_elapsed) / m_duration;
  tsr::Color color;
  tsr::Color target = m_target;
  for (int i = 0; i < 4; ++i)
    Channel(color, i) = static_cast<uint8_t>(
        std::max(0, std::min(255, static_cast<int>(Channel(target, i) - m_difference[i] * k))));
  m_rect->SetColor(color);
}

void LocationShadeDrawer::Render() {
  if (IsDrawn())
    m_rect->Render();
}

bool LocationShadeDrawer::IsDrawn() const {
  return m_rect->GetColor().a != 0;
}

} // namespace DelveCore
