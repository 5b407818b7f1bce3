#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocObjectAlphaEffect.h>

namespace DelveCore {

LocObjectAlphaEffect::LocObjectAlphaEffect(LocObject& object, float alpha, float time)
    : LocObjectTimedEffect(object, time), m_target(alpha) {
  Start();
}

void LocObjectAlphaEffect::Prepare(LocGraphic& image, float time) {
  m_rate = (m_target - image.GetAlpha()) / time;
}

void LocObjectAlphaEffect::Step(LocGraphic& image, float step) {
  image.SetAlpha(image.GetAlpha() + m_rate * step);
}

void LocObjectAlphaEffect::ApplyEnd(LocGraphic& image) {
  image.SetAlpha(m_target);
}

} // namespace DelveCore
