/*
 * Swings a picture's angle back and forth from the layer's calculation signal, reversing at each
 * limit and counting time towards an optional duration.
 */
#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocObjectSwayEffect.h>

#include <cmath>

namespace DelveCore {

namespace {

int Sign(float amplitude) {
  // An amplitude this close to zero gives direction 0, which leaves the picture unturned while
  // time still counts.
  if (std::fabs(amplitude) <= 0.00001f)
    return 0;
  return amplitude > 0 ? 1 : -1;
}

} // namespace

// One period covers four amplitudes of travel: amplitude 10 and period 4 give speed 10, going 0,
// 10, -10, 0.
LocObjectSwayEffect::LocObjectSwayEffect(LocObject& object, float amplitude, float period, float duration)
    : LocObjectEffect(object), m_speed(4.0f * amplitude / period), m_duration(duration),
      m_direction(Sign(amplitude)), m_limit(amplitude) {
  Listen();
}

void LocObjectSwayEffect::OnCalcScene(LocLayer& /*layer*/, float dt) {
  LocGraphic* image = Image();
  if (dt != 0 && image) {
    const float angle = std::fmod(image->GetRotationAngle() + m_direction * m_speed * dt, 360.0f);
    image->SetRotationAngle(angle);
    if (m_direction * angle >= m_direction * m_limit) {
      m_direction = -m_direction;
      m_limit = -m_limit;
    }
  }
  m_elapsed += dt;
  if (m_duration > 0 && m_elapsed >= m_duration)
    SignalEffectOver();
}

} // namespace DelveCore
