#pragma once

#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/SpriteAnimator.h>

namespace tsr {
namespace impl {

// Scales the sprite by factors per second; never over.
class SpriteScalingAnimator : public SpriteAnimator {
public:
  void SetLoopStart(Sprite&) override {}
  void StartLoop(Sprite&) override {}
  bool IsLoopOver() const override { return false; }
  void Animate(Sprite& sprite, float seconds) override { AnimateScaling(sprite, speed.x, speed.y, seconds); }

  PointT<float> speed;
};

} // namespace impl
} // namespace tsr
