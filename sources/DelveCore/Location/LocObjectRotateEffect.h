#pragma once

#include <DelveCore/Location/LocObjectRateEffect.h>

namespace DelveCore {

// Turns an object's picture to an angle over a time, at the plain difference
// of the angles (350 to 10 turns back through 340 degrees).
class LocObjectRotateEffect : public LocObjectRateEffect {
public:
  LocObjectRotateEffect(LocObject& object, float angle, float time);

private:
  float GetValue(const LocGraphic& image) const override;
  void SetValue(LocGraphic& image, float value) override;
  // Keeps the angle of each step below a full turn.
  void Step(LocGraphic& image, float step) override;
};

} // namespace DelveCore
