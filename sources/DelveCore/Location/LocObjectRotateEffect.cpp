/*
 * Binds the constant-rate effect to the picture's rotation angle and wraps the angle while it
 * turns.
 */
#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocObjectRotateEffect.h>

#include <cmath>

namespace DelveCore {

LocObjectRotateEffect::LocObjectRotateEffect(LocObject& object, float angle, float time)
    : LocObjectRateEffect(object, angle, time) {
  Start();
}

float LocObjectRotateEffect::GetValue(const LocGraphic& image) const {
  return image.GetRotationAngle();
}

void LocObjectRotateEffect::SetValue(LocGraphic& image, float value) {
  image.SetRotationAngle(value);
}

void LocObjectRotateEffect::Step(LocGraphic& image, float step) {
  // A sum of 370 becomes 10. The remainder keeps its sign, so -370 becomes -10 and not 350.
  SetValue(image, std::fmod(GetValue(image) + m_rate * step, 360.0f));
}

} // namespace DelveCore
