#pragma once

#include <Tessera/Graphics/Point.h>

#include <cmath>

namespace tsr {

class Sprite;

// One effect that moves a sprite over time.
class SpriteAnimator {
public:
  // Owned animators are deleted through this interface.
  virtual ~SpriteAnimator() = default;
  // Takes the sprite's current state as the start of a loop.
  virtual void SetLoopStart(Sprite& sprite) = 0;
  // Puts the sprite back to that start.
  virtual void StartLoop(Sprite& sprite) = 0;
  virtual bool IsLoopOver() const = 0;
  virtual void Animate(Sprite& sprite, float seconds) = 0;
};

// Moves the stored (uncensored) position by the speed.
template <class G> void AnimatePosition(G& graphic, float vx, float vy, float seconds) {
  const PointT<float> p = graphic.Placement().GetPosition(false);
  graphic.Placement().SetPosition(PointT<float>(p.x + vx * seconds, p.y + vy * seconds));
}

// Scales by the factors per second.
template <class G> void AnimateScaling(G& graphic, float sx, float sy, float seconds) {
  const PointT<float> s = graphic.GetScaling();
  graphic.SetScaling(
      static_cast<float>(s.x * std::pow(static_cast<double>(sx), static_cast<double>(seconds))),
      static_cast<float>(s.y * std::pow(static_cast<double>(sy), static_cast<double>(seconds))));
}

// Turns by the speed in degrees per second, kept within one turn.
template <class G> void AnimateRotation(G& graphic, float speed, float seconds) {
  graphic.SetRotationAngle(static_cast<float>(
      std::fmod(static_cast<double>(seconds) * speed + graphic.GetRotationAngle(), 360.0)));
}

} // namespace tsr
