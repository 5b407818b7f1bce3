#pragma once

namespace tsr {
class CapableGraphic;
class TObject;
} // namespace tsr

namespace Mirewood {

// A picture rocking to and fro about its rotation centre: "Properties/SwayAngle"
// (the largest angle either way) and "Properties/SwayTime" (seconds from one
// side to the other) of the object's own node.
class MWSway {
public:
  // Defaults when there is no object.
  void Load(const tsr::TObject* object);
  // The angle moves on by dt; past the limit the direction turns for the next step.
  void Step(tsr::CapableGraphic& graphic, float dt);

  float GetLimit() const { return m_limit; }
  float GetSpeed() const { return m_speed; }
  float GetCurrentSpeed() const { return m_current; }

private:
  float m_limit = 20.0f;
  float m_speed = 40.0f;
  float m_current = 40.0f;
};

// -1 below -0.00001, +1 above 0.00001, else 0.
int MWSign(float value);

} // namespace Mirewood
