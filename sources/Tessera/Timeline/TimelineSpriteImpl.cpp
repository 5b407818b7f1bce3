/*
 * Connects a sprite to a timeline: playback sets its animation frame, and the mouse can measure
 * its distance and drag it. Both mouse methods do nothing unless m_mouseMoving is set and a
 * coordinate converter is present.
 */
#include <Tessera/Timeline/TimelineSpriteImpl.h>

#include <cmath>

namespace tsr {

TimelineSpriteImpl::TimelineSpriteImpl(Sprite& sprite, std::function<CoordConv()> coordConv)
    : m_sprite(&sprite), m_coordConv(std::move(coordConv)), m_frame(sprite.GetFrame()) {
  sprite.Placement().SetMaintainIntegerPosition(false);
}

void TimelineSpriteImpl::SetSpriteFrame(float frame, float direction) {
  m_frame = frame;
  // Picks the last whole frame reached: 2.5 shows 2 when playing forwards and 3 when playing
  // backwards.
  m_sprite->SetFrame(direction >= 0 ? std::floor(frame) : std::ceil(frame));
}

bool TimelineSpriteImpl::MouseHitTest(PointT<int> mouse, int& distance, PointT<float>& position) const {
  if (!m_mouseMoving || !m_coordConv)
    return false;
  position = m_sprite->Placement().GetPosition(false);
  const RectT<float> rect = m_sprite->GetScaledRect(true);
  const PointT<float> centre((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  const PointT<float> window = m_coordConv().WorldToWindowFloat(centre);
  const double dx = static_cast<double>(mouse.x) - window.x;
  const double dy = static_cast<double>(mouse.y) - window.y;
  // No threshold is applied here: a mouse 3 and 4 pixels off the centre gives 5, and the caller
  // judges it.
  distance = static_cast<int>(std::sqrt(dx * dx + dy * dy));
  return true;
}

void TimelineSpriteImpl::MouseMove(const PointT<float>& startPosition, const PointT<int>& startMouse,
                                   const PointT<int>& mouse) {
  if (!m_mouseMoving || !m_coordConv)
    return;
  const CoordConv conv = m_coordConv();
  const PointT<float> from = conv.WindowToWorld(startMouse);
  const PointT<float> to = conv.WindowToWorld(mouse);
  // Works from the start of the drag, not from the last move, so rounding errors do not add up.
  m_sprite->Placement().SetPosition(
      PointT<float>(startPosition.x + to.x - from.x, startPosition.y + to.y - from.y));
  OnMovableObjectPositionChanged();
}

} // namespace tsr
