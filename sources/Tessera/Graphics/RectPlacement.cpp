/*
 * Turns a placement into a drawable rectangle from its top-left corner and a size, and derives
 * shifted copies without touching the original.
 */
#include <Tessera/Graphics/RectPlacement.h>

namespace tsr {

RectT<float> RectPlacement::GetRect(float width, float height, bool censored) const {
  const PointT<float> topLeft = GetTopLeft(width, height, censored);
  return RectT<float>(topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + height);
}

RectPlacement RectPlacement::operator+(const PointT<float>& offset) const {
  RectPlacement copy(*this);
  copy.m_position += offset;
  return copy;
}

} // namespace tsr
