/*
 * Declares a running particle effect and the sink interface through which it reports its end. The
 * effect holds counted references to its sample, emitter and layer, and listens to that layer for
 * calculation and drawing.
 */
#pragma once

#include <DelveCore/Location/LocLayerEventSink.h>
#include <DelveCore/Location/RenderZOrder.h>

#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/RefCounter.h>

namespace tsr {
class TParticleEmitter;
}

namespace DelveCore {

class LocLayer;
class LocParticleEffect;
class LocParticleSample;

// The protected destructor prevents deleting a listener through this interface; a sink's lifetime
// is managed elsewhere.
class LocParticleEffectEventSink {
public:
  virtual void OnParticleEffectOver(LocParticleEffect& /*effect*/) {}

protected:
  ~LocParticleEffectEventSink() = default;
};

// A running particle sample: its own emitter drawn in one layer and pass.
class LocParticleEffect : public tsr::RefCounter,
                          public tsr::EventSourceT<LocParticleEffectEventSink>,
                          public LocLayerEventSink {
public:
  LocParticleEffect(const LocParticleSample& sample, tsr::TParticleEmitter& emitter, LocLayer& layer,
                    e_RenderZOrder pass);
  ~LocParticleEffect() override;
  // A copy would not be registered with the layer, yet its destructor would still try to remove
  // it.
  LocParticleEffect(const LocParticleEffect&) = delete;
  LocParticleEffect& operator=(const LocParticleEffect&) = delete;

  const LocParticleSample& GetSample() const { return *m_sample; }
  tsr::TParticleEmitter& GetEmitter() const { return *m_emitter; }
  LocLayer& GetLayer() const { return *m_layer; }
  e_RenderZOrder GetRenderPass() const { return m_pass; }

  // Stops emitting; the particles in flight live on.
  void StopEffect();
  bool IsEffectStopped() const { return m_stopped; }
  // Dead, and stopped or never restarting.
  bool IsEffectOver() const;

  void OnCalcScene(LocLayer& layer, float elapsed) override;
  void OnRenderScene(LocLayer& layer, e_RenderZOrder order) override;
  // Asks for the calculation signal and the bit of the effect's own pass, matching what the two
  // handlers use.
  unsigned GetSignals() const override { return c_CalcSignal | RenderPassBit(m_pass); }

private:
  // Keeps the sample alive for as long as the effect runs, so GetSample can return a reference.
  const tsr::RefCounterPtr<const LocParticleSample> m_sample;
  tsr::RefCounterPtr<tsr::TParticleEmitter> m_emitter;
  e_RenderZOrder m_pass;
  // The counted reference keeps the layer alive until the destructor has removed this sink from
  // it.
  tsr::RefCounterPtr<LocLayer> m_layer;
  // Set by StopEffect and not cleared again, so a stopped effect cannot be resumed.
  bool m_stopped = false;
};

} // namespace DelveCore
