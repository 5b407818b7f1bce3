#pragma once

#include <Tessera/Game/FadingEffect.h>

#include <vector>

namespace tsr {

// Calculates and draws retired objects until each has died out; a dead
// effect is dropped at the next CalcScene.
class FadingEffectList {
public:
  using Effects = std::vector<RefCounterPtr<FadingEffect>>;

  void Add(FadingEffect& effect) { m_effects.push_back(&effect); }
  void Add(TParticleEmitter& object);
  void Add(TSpriteAni& object);
  void Add(TFlyingText& object);

  Effects& GetEffects() { return m_effects; }
  const Effects& GetEffects() const { return m_effects; }
  void Clear() { m_effects.clear(); }

  void CalcScene();
  // Draws enabled objects, dead or not.
  void Render();

private:
  Effects m_effects;
};

} // namespace tsr
