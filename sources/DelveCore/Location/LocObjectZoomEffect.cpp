#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocObjectZoomEffect.h>

#include <cmath>

namespace DelveCore {

LocObjectZoomEffect::LocObjectZoomEffect(LocObject& object, float scale, float time)
    : LocObjectTimedEffect(object, time), m_target(scale) {
  Start();
}

void LocObjectZoomEffect::Prepare(LocGraphic& image, float time) {
  const float current = image.GetScaling().x;
  // No factor leads from or to a scale of 0 or below: such a zoom holds and
  // then sets its target.
  if (current > 0 && m_target > 0)
    m_factor = std::pow(m_target / current, 1.0f / time);
}

void LocObjectZoomEffect::Step(LocGraphic& image, float step) {
  const float f = std::pow(m_factor, step);
  const tsr::PointT<float> s = image.GetScaling();
  image.SetScaling(s.x * f, s.y * f);
}

void LocObjectZoomEffect::ApplyEnd(LocGraphic& image) {
  image.SetScaling(m_target, m_target);
}

} // namespace DelveCore
