#pragma once

#include <DelveCore/Location/LocObjectEffect.h>

namespace DelveCore {

// Rocks an object's picture between +A and -A degrees, one full swing every
// period. With a duration above 0 it reports over on every frame from then
// on until its holder lets it go; with 0 it never ends.
class LocObjectSwayEffect : public LocObjectEffect {
public:
  LocObjectSwayEffect(LocObject& object, float amplitude, float period, float duration);

  bool IsEffectOver() const override { return m_duration > 0 && m_elapsed > m_duration; }
  void OnCalcScene(LocLayer& layer, float dt) override;
  float GetSpeed() const { return m_speed; }
  int GetDirection() const { return m_direction; }

private:
  float m_speed;
  float m_duration;
  int m_direction;
  float m_limit;
  float m_elapsed = 0.0f;
};

} // namespace DelveCore
