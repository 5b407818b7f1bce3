#pragma once

#include <Tessera/Graphics/CoordConv.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Timeline/TimelineMovableObject.h>
#include <Tessera/Timeline/TimelineSprite.h>

#include <functional>

namespace tsr {

// A timeline sprite object over a Sprite, movable with the mouse in editing tools.
class TimelineSpriteImpl : public TimelineSprite, public TimelineMovableObject {
public:
  // coordConv: the converter between window pixels and world units (the screen's); may be empty.
  TimelineSpriteImpl(Sprite& sprite, std::function<CoordConv()> coordConv);

  unsigned GetSpriteFrameCount() const override { return m_sprite->GetFrameCount(); }
  void SetSpriteFrame(float frame, float direction) override;
  float GetSpriteFrame() const override { return m_frame; }
  CapableGraphic* GetGraphic() const override { return m_sprite; }
  TimelineMovableObject* QueryMovable() override { return this; }

  void EnableMouseMoving(bool enable) override { m_mouseMoving = enable; }
  bool MouseHitTest(PointT<int> mouse, int& distance, PointT<float>& position) const override;
  void MouseMove(const PointT<float>& startPosition, const PointT<int>& startMouse,
                 const PointT<int>& mouse) override;

private:
  RefCounterPtr<Sprite> m_sprite;
  std::function<CoordConv()> m_coordConv;
  float m_frame;
  bool m_mouseMoving = false;
};

} // namespace tsr
