#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocObjectRotateEffect.h>

#include <cmath>

namespace DelveCore {

LocObjectRotateEffect::LocObjectRotateEffect(LocObject& object, float angle, float time)
    : LocObjectTimedEffect(object, time), m_target(angle) {
  Start();
}

void LocObjectRotateEffect::Prepare(LocGraphic& image, float time) {
  m_rate = (m_target - image.GetRotationAngle()) / time;
}

void LocObjectRotateEffect::Step(LocGraphic& image, float step) {
  image.SetRotationAngle(std::fmod(image.GetRotationAngle() + m_rate * step, 360.0f));
}

void LocObjectRotateEffect::ApplyEnd(LocGraphic& image) {
  image.SetRotationAngle(m_target);
}

} // namespace DelveCore
