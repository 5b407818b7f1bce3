#pragma once

#include <DelveCore/Location/LocEffect.h>
#include <DelveCore/Location/LocEffectList.h>

namespace tsr {
class GameContext;
}

namespace DelveCore {

class Location;
class LocGhostEffectDefaultSettings;

// The ghost world over a location: every object tinted and swaying, the
// mist (not in low-performance mode) and the random particles. Never over;
// removing it gives every object back its colour, alpha and angle.
class LocGhostEffect : public LocEffect {
public:
  LocGhostEffect(tsr::GameContext& context, Location& location);
  ~LocGhostEffect() override;

  void CalcScene(float dt) override;
  void Render(e_RenderZOrder pass, int level) override;

  LocEffectList& GetObjectEffects() const { return *m_objects; }
  LocEffect* GetMist() const { return m_mist.Get(); }
  LocEffect* GetParticles() const { return m_particles.Get(); }
  const LocGhostEffectDefaultSettings& GetDefaults() const { return *m_defaults; }

private:
  tsr::RefCounterPtr<LocGhostEffectDefaultSettings> m_defaults;
  tsr::RefCounterPtr<LocEffectList> m_objects;
  tsr::RefCounterPtr<LocEffect> m_mist;
  tsr::RefCounterPtr<LocEffect> m_particles;
};

} // namespace DelveCore
