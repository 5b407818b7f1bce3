#pragma once

#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/SpriteAnimator.h>

#include <cmath>

namespace tsr {
namespace impl {

// Turns the sprite at a constant speed; never holds an animation open.
class SpriteRotationAnimator : public SpriteAnimator {
public:
  void SetLoopStart(Sprite& sprite) override {
    startAngle = static_cast<float>(std::fmod(static_cast<double>(sprite.GetRotationAngle()), 360.0));
    sprite.SetRotationAngle(startAngle);
  }
  void StartLoop(Sprite& sprite) override { sprite.SetRotationAngle(startAngle); }
  bool IsLoopOver() const override { return true; }
  void Animate(Sprite& sprite, float seconds) override { AnimateRotation(sprite, speed, seconds); }

  float speed = 0;
  float startAngle = 0;
};

} // namespace impl
} // namespace tsr
