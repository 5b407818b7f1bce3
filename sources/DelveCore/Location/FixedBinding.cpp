/*
 * Turns a point or rectangle fixed in world coordinates into window coordinates. The conversion
 * runs on each query, so the result follows the screen's current coordinate conversion instead of
 * being stored.
 */
#include <DelveCore/Location/FixedBinding.h>

namespace DelveCore {

PositionBindingFixed::PositionBindingFixed(const tsr::Screen& screen, const tsr::PointT<float>& point)
    : m_screen(&screen), m_point(point) {}

tsr::PointT<float> PositionBindingFixed::GetPositionBinding() const {
  return m_screen->GetCoordConv().WorldToWindowFloat(m_point);
}

RectBindingFixed::RectBindingFixed(const tsr::Screen& screen, const tsr::RectT<float>& rect)
    : m_screen(&screen), m_rect(rect) {}

bool RectBindingFixed::GetRectBinding(tsr::RectT<float>& rect) const {
  rect = m_screen->GetCoordConv().WorldToWindowFloat(m_rect);
  return true;
}

} // namespace DelveCore
