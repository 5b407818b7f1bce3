#pragma once

#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/SpriteAnimator.h>

namespace tsr {
namespace impl {

// Fades the sprite at a constant speed; never holds an animation open.
class SpriteTransparencyAnimator : public SpriteAnimator {
public:
  void SetLoopStart(Sprite& sprite) override { startAlpha = sprite.GetAlpha(); }
  void StartLoop(Sprite& sprite) override { sprite.SetAlpha(startAlpha); }
  bool IsLoopOver() const override { return true; }
  void Animate(Sprite& sprite, float seconds) override {
    sprite.SetAlpha(sprite.GetAlpha() + speed * seconds);
  }

  float speed = 0;
  float startAlpha = 1;
};

} // namespace impl
} // namespace tsr
