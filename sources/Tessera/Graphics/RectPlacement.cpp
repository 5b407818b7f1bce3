#include <Tessera/Graphics/RectPlacement.h>

#include <cmath>

namespace tsr {

PointT<float> RectPlacement::GetPosition(bool censored) const {
  if (!censored)
    return m_position;
  PointT<float> position = m_position;
  if (m_censor)
    m_censor->AdjustPosition(m_positionOrigin.horizontal, m_positionOrigin.vertical, position);
  return position + m_translation;
}

PointT<float> RectPlacement::GetTopLeft(float width, float height, bool censored) const {
  const PointT<float> position = GetPosition(censored);
  return MaintainPos(PointT<float>(position.x - m_center.x * width, position.y - m_center.y * height));
}

RectT<float> RectPlacement::GetRect(float width, float height, bool censored) const {
  const PointT<float> topLeft = GetTopLeft(width, height, censored);
  return RectT<float>(topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + height);
}

void RectPlacement::GetCensoredPlacement(float width, float height, PointT<float>& position,
                                         PointT<float>& topLeft) const {
  position = GetPosition(true);
  topLeft = MaintainPos(PointT<float>(position.x - m_center.x * width, position.y - m_center.y * height));
}

PointT<float> RectPlacement::MaintainPos(const PointT<float>& point) const {
  if (!m_maintainIntegerPosition)
    return point;
  return PointT<float>(static_cast<float>(std::floor(static_cast<double>(point.x) + 0.5)),
                       static_cast<float>(std::floor(static_cast<double>(point.y) + 0.5)));
}

RectPlacement RectPlacement::operator+(const PointT<float>& offset) const {
  RectPlacement copy(*this);
  copy.m_position += offset;
  return copy;
}

} // namespace tsr
