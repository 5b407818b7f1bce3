/*
 * Drives one picture value linearly: going from 2 to 10 in time 4 gives a rate of 2, and ApplyEnd
 * removes any rounding left over.
 */
#include <DelveCore/Location/LocObjectRateEffect.h>

namespace DelveCore {

void LocObjectRateEffect::Prepare(LocGraphic& image, float time) {
  m_rate = (m_target - GetValue(image)) / time;
}

void LocObjectRateEffect::Step(LocGraphic& image, float step) {
  SetValue(image, GetValue(image) + m_rate * step);
}

void LocObjectRateEffect::ApplyEnd(LocGraphic& image) {
  SetValue(image, m_target);
}

} // namespace DelveCore
