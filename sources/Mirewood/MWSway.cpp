/*
 * Moves a picture's rotation angle back and forth between two equal limits: Load turns the
 * settings into a speed and Step applies it.
 */
#include <Mirewood/MWSway.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Game/TObject.h>
#include <Tessera/Graphics/Graphic.h>

namespace Mirewood {

namespace {
const float c_Epsilon = 0.00001f;
} // namespace

int MWSign(float value) {
  if (value < -c_Epsilon)
    return -1;
  return value > c_Epsilon ? 1 : 0;
}

void MWSway::Load(const tsr::TObject* object) {
  m_limit = 20.0f;
  float time = 1.0f;
  if (object) {
    const tsr::SettingsNode& node = object->GetObjectNode();
    m_limit = node.Get(L"Properties/SwayAngle", m_limit);
    time = node.Get(L"Properties/SwayTime", time);
  }
  // A zero time would give an endless speed: the picture then stands still.
  m_speed = time > 0.0f ? 2.0f * m_limit / time : 0.0f;
  m_current = m_speed;
}

void MWSway::Step(tsr::CapableGraphic& graphic, float dt) {
  const float angle = graphic.GetRotationAngle() + dt * m_current;
  // The sign makes the test look only at the side being moved towards: with limit 20, 21 going up
  // reverses, and the way back down passes.
  if (static_cast<float>(MWSign(m_current)) * angle > m_limit)
    m_current = -m_current;
  graphic.SetRotationAngle(angle);
}

} // namespace Mirewood
