#pragma once

#include <DelveCore/Location/LocEffect.h>

#include <Tessera/Game/FadingEffectList.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>

#include <vector>

namespace tsr {
class TParticleEmitter;
}

namespace DelveCore {

class LocationInfoScreen;

// Particle effects that appear now and then at random places of the ghost
// world: one factory per "GhostWorld" emitter of the screen's extra objects,
// each emitting after a random period, more often on wider levels. With
// three levels the back one gets none.
class LocRandomParticlesEffect : public LocEffect {
public:
  struct FactoryInfo {
    tsr::RefCounterPtr<tsr::TParticleEmitter> pattern;
    float startPeriodMin = 5.0f;
    float startPeriodMax = 10.0f;
    float period = 0.0f;
    float elapsed = 0.0f;
  };

  explicit LocRandomParticlesEffect(LocationInfoScreen& screen);
  ~LocRandomParticlesEffect() override;

  void CalcScene(float dt) override;
  void Render(e_RenderZOrder pass, int level) override;

  const std::vector<FactoryInfo>& GetFactories() const { return m_factories; }
  // The emitters running on a level.
  const tsr::FadingEffectList& GetLevelEffects(int level) const;

private:
  void CreateEmitter(FactoryInfo& factory);

  tsr::ScreenRefCounterPtr<LocationInfoScreen> m_screen;
  std::vector<tsr::FadingEffectList> m_levels;
  std::vector<FactoryInfo> m_factories;
};

} // namespace DelveCore
