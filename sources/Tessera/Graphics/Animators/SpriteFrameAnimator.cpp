/*
 * Advances the frame by frameRate, counted from loopStart, and after a full round either stops or
 * waits loopDelay before playing on.
 */
#include "SpriteFrameAnimator.h"

#include <Tessera/Graphics/Sprite.h>

namespace tsr {
namespace impl {

void SpriteFrameAnimator::SetLoopStart(Sprite& sprite) {
  loopStart = sprite.GetFrame();
}

void SpriteFrameAnimator::StartLoop(Sprite& sprite) {
  sprite.SetFrame(loopStart);
  loopFinished = false;
}

void SpriteFrameAnimator::Animate(Sprite& sprite, float seconds) {
  if (loopFinished) {
    if (!loop)
      return;
    delayLeft -= seconds;
    if (delayLeft > 0)
      return;
    loopFinished = false;
  }
  const float count = static_cast<float>(sprite.GetFrameCount());
  float done = sprite.GetFrame() - loopStart;
  // Frames wrap round: with 8 frames, start 6 and current frame 1, the difference is -5, which
  // means 3 frames done.
  if (done < 0)
    done += count;
  const float advanced = done + frameRate * seconds;
  sprite.SetFrame(loopStart + advanced);
  if (advanced >= count) {
    loopFinished = true;
    delayLeft = loopDelay;
    if (!loop)
      sprite.SetFrame(loopStart - 0.00001f);
  }
}

} // namespace impl
} // namespace tsr
