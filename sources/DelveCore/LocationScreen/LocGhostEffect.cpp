/*
 * Builds the ghost world over a location and drives its parts. A short-lived operation visits the
 * location's objects and gives each an effect, and mist and particles join when the conditions for
 * them hold. CalcScene and Render then pass each call on in the same order: objects, mist,
 * particles.
 */
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/LocObjectOperation.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/LocationScreen/LocGhostEffect.h>
#include <DelveCore/LocationScreen/LocGhostEffectDefaultSettings.h>
#include <DelveCore/LocationScreen/LocGhostObjectEffect.h>
#include <DelveCore/LocationScreen/LocMistEffect.h>
#include <DelveCore/LocationScreen/LocRandomParticlesEffect.h>

#include <Tessera/Game/GameContext.h>

namespace DelveCore {

namespace {

class AddObjectEffects : public LocObjectOperation {
public:
  AddObjectEffects(LocEffectList& effects, const LocGhostEffectDefaultSettings& defaults)
      : m_effects(effects), m_defaults(defaults) {}
  void DoLocObjectOperation(LocObject& object) override {
    m_effects.AddEffect(*new LocGhostObjectEffect(object, m_defaults));
  }

private:
  LocEffectList& m_effects;
  const LocGhostEffectDefaultSettings& m_defaults;
};

} // namespace

LocGhostEffect::LocGhostEffect(tsr::GameContext& /*context*/, Location& location)
    : m_defaults(new LocGhostEffectDefaultSettings), m_objects(new LocEffectList) {
  // The settings must exist before the objects are visited, since each object effect keeps a
  // reference to them.
  AddObjectEffects add(*m_objects, *m_defaults);
  location.ForEachObject(add);
  if (!tsr::GameContext::IsLowPerformanceStatic())
    m_mist = new LocMistEffect(location);
  // Without a screen m_particles stays null, as m_mist does in low-performance mode, so CalcScene
  // and Render test both.
  if (LocationInfoScreen* screen = location.GetScreen())
    m_particles = new LocRandomParticlesEffect(*screen);
}

LocGhostEffect::~LocGhostEffect() {
  // The object effects hold the settings by reference.
  m_objects->Clear();
}

void LocGhostEffect::CalcScene(float dt) {
  m_objects->CalcScene(dt);
  if (m_mist)
    m_mist->CalcScene(dt);
  if (m_particles)
    m_particles->CalcScene(dt);
}

void LocGhostEffect::Render(e_RenderZOrder pass, int level) {
  m_objects->Render(pass, level);
  if (m_mist)
    m_mist->Render(pass, level);
  if (m_particles)
    m_particles->Render(pass, level);
}

} // namespace DelveCore
