#pragma once

#include <DelveCore/Location/LocObjectEffect.h>

namespace DelveCore {

// Takes one number of an object's picture to a target at the constant rate
// that reaches it in the time, from the value at construction.
class LocObjectRateEffect : public LocObjectTimedEffect {
public:
  float GetRate() const { return m_rate; }

protected:
  LocObjectRateEffect(LocObject& object, float target, float time)
      : LocObjectTimedEffect(object, time), m_target(target) {}

  virtual float GetValue(const LocGraphic& image) const = 0;
  virtual void SetValue(LocGraphic& image, float value) = 0;

  void Prepare(LocGraphic& image, float time) override;
  void Step(LocGraphic& image, float step) override;
  void ApplyEnd(LocGraphic& image) override;

  float m_target;
  float m_rate = 0.0f;
};

} // namespace DelveCore
