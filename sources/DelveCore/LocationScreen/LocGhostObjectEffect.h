#pragma once

#include <DelveCore/Location/LocEffect.h>

namespace DelveCore {

class LocGhostEffectDefaultSettings;
class LocObject;

// The ghost world's tint of one object: a random default tint, or the
// object's own from its "ghost-effect" attribute. Destroyed, it gives the
// picture back white in colour mode 0 and alpha 1.
class LocGhostColorEffect : public LocEffect {
public:
  LocGhostColorEffect(LocObject& object, const LocGhostEffectDefaultSettings& defaults);
  ~LocGhostColorEffect() override;
  void CalcScene(float dt) override;

private:
  void SetDefault();
  void ResetChanges();

  tsr::RefCounterPtr<LocObject> m_object;
  const LocGhostEffectDefaultSettings& m_defaults;
  bool m_defaultApplied = true;
};

// The ghost world's sway of one object between -span and +span degrees, with
// a new random span and speed at every turn. Backgrounds and passages keep
// still. Destroyed, it sets the angle back to 0.
class LocGhostOscillateEffect : public LocEffect {
public:
  LocGhostOscillateEffect(LocObject& object, const LocGhostEffectDefaultSettings& defaults);
  ~LocGhostOscillateEffect() override;
  void CalcScene(float dt) override;

  float GetSpan() const { return m_span; }
  float GetSpeed() const { return m_speed; }
  int GetDirection() const { return m_direction; }

private:
  void ResetParams();

  tsr::RefCounterPtr<LocObject> m_object;
  const LocGhostEffectDefaultSettings& m_defaults;
  float m_span = 0.0f;
  float m_speed = 0.0f;
  int m_direction = 1;
};

// Tint, then sway, of one object each frame.
class LocGhostObjectEffect : public LocEffect {
public:
  LocGhostObjectEffect(LocObject& object, const LocGhostEffectDefaultSettings& defaults);
  void CalcScene(float dt) override;
  LocGhostOscillateEffect& GetOscillation() const { return *m_oscillate; }

private:
  tsr::RefCounterPtr<LocGhostColorEffect> m_color;
  tsr::RefCounterPtr<LocGhostOscillateEffect> m_oscillate;
};

} // namespace DelveCore
