/*
 * Runs one particle emitter on the signals of a layer. The constructor registers the effect with
 * the layer and the destructor removes it; in between, each calculation signal advances the
 * emitter and checks for its end, and a render signal draws it when the pass matches.
 */
#include <DelveCore/Location/LocParticleEffect.h>

#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocParticleSample.h>

#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Particles/KilnParticleEmitter.h>

namespace DelveCore {

LocParticleEffect::LocParticleEffect(const LocParticleSample& sample, tsr::TParticleEmitter& emitter,
                                     LocLayer& layer, e_RenderZOrder pass)
    : m_sample(&sample), m_emitter(&emitter), m_pass(pass), m_layer(&layer) {
  m_layer->GetEvents().AddSink(*this);
}

LocParticleEffect::~LocParticleEffect() {
  m_layer->GetEvents().RemoveSink(*this);
}

void LocParticleEffect::StopEffect() {
  m_emitter->GetEmitter().SetEmitting(false);
  m_stopped = true;
}

bool LocParticleEffect::IsEffectOver() const {
  const tsr::ParticleEmitter& particles = m_emitter->GetEmitter();
  // A Kiln emitter that never showed a particle counts as alive; stopped, it never will.
  if (m_stopped) {
    const auto* kiln = dynamic_cast<const tsr::KilnParticleEmitter*>(&particles);
    if (kiln && kiln->GetParticleCount() == 0)
      return true;
  }
  // Living particles keep the effect going even after a stop. Once they are gone, a restart delay
  // of 0 or more means an unstopped emitter will come back, so the effect is not over.
  if (particles.IsAlive())
    return false;
  return m_stopped || particles.GetRestartDelay() < 0;
}

void LocParticleEffect::OnCalcScene(LocLayer& /*layer*/, float /*elapsed*/) {
  // The state is taken before the emitter advances, so the signal goes out on the frame in which
  // CalcScene ends the effect and is not repeated while it stays over.
  const bool overBefore = IsEffectOver();
  m_emitter->CalcScene();
  if (IsEffectOver() && !overBefore) {
    // A sink may drop the last outside reference during the signal; this one keeps the effect
    // alive until the call returns.
    const tsr::RefCounterPtr<LocParticleEffect> self = this;
    Signal(&LocParticleEffectEventSink::OnParticleEffectOver, *this);
  }
}

void LocParticleEffect::OnRenderScene(LocLayer& /*layer*/, e_RenderZOrder order) {
  if (order == m_pass)
    m_emitter->Render();
}

} // namespace DelveCore
