#pragma once

#include <Tessera/Graphics/SpriteAnimator.h>

namespace tsr {
namespace impl {

// Plays the sprite's frames, once or looping with a pause between loops.
class SpriteFrameAnimator : public SpriteAnimator {
public:
  void SetLoopStart(Sprite& sprite) override;
  void StartLoop(Sprite& sprite) override;
  bool IsLoopOver() const override { return frameRate == 0 || (!loop && loopFinished); }
  void Animate(Sprite& sprite, float seconds) override;

  float frameRate = 0;
  float loopStart = 0;
  bool loopFinished = false;
  bool loop = true;
  float loopDelay = 0;
  float delayLeft = 0;
};

} // namespace impl
} // namespace tsr
