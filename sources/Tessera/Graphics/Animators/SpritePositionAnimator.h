#pragma once

#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/SpriteAnimator.h>

namespace tsr {
namespace impl {

// Moves the sprite at a constant speed; never over.
class SpritePositionAnimator : public SpriteAnimator {
public:
  void SetLoopStart(Sprite&) override {}
  void StartLoop(Sprite&) override {}
  bool IsLoopOver() const override { return false; }
  void Animate(Sprite& sprite, float seconds) override { AnimatePosition(sprite, speed.x, speed.y, seconds); }

  PointT<float> speed;
};

} // namespace impl
} // namespace tsr
