#pragma once

namespace Mirewood {

// An interface part with a load animation of its own, run by the interface
// screen's load animation.
class MWGameUIAnimatedObject {
public:
  virtual ~MWGameUIAnimatedObject() = default;
  // Advances the animation by one step of animation time.
  virtual void CalcLoadAnimation(float step) = 0;
  virtual bool IsLoadAnimationOver() const = 0;
};

} // namespace Mirewood
