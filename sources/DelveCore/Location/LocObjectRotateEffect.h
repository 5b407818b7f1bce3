#pragma once

#include <DelveCore/Location/LocObjectEffect.h>

namespace DelveCore {

// Turns an object's picture to an angle over a time, at the plain difference
// of the angles (350 to 10 turns back through 340 degrees).
class LocObjectRotateEffect : public LocObjectTimedEffect {
public:
  LocObjectRotateEffect(LocObject& object, float angle, float time);
  float GetRate() const { return m_rate; }

private:
  void Prepare(LocGraphic& image, float time) override;
  void Step(LocGraphic& image, float step) override;
  void ApplyEnd(LocGraphic& image) override;

  float m_target;
  float m_rate = 0.0f;
};

} // namespace DelveCore
