#pragma once

#include <DelveCore/Location/LocEffect.h>
#include <DelveCore/Location/LocLayerEventSink.h>

namespace tsr {
class TParticleEmitter;
}

namespace DelveCore {

class LocLayer;
class LocObject;

// A particle effect over an object after a random start delay, drawn right
// after the pictures of the object's topmost layer. Ends when the emitter has
// stopped and its last particle died.
class LocAdviceEffect : public LocStoppableEffect, public LocLayerEventSink {
public:
  // The emitter becomes the effect's own; its settings node gives
  // "Properties/MinStartDelay" and "Properties/MaxStartDelay".
  LocAdviceEffect(LocObject& object, tsr::TParticleEmitter& emitter);
  ~LocAdviceEffect() override;
  LocAdviceEffect(const LocAdviceEffect&) = delete;
  LocAdviceEffect& operator=(const LocAdviceEffect&) = delete;

  void StopEffect() override;
  bool IsEffectOver() const override { return m_emitter.IsNull(); }
  float GetStartDelay() const { return m_startDelay; }
  LocLayer& GetDrawingLayer() const { return *m_layer; }
  tsr::TParticleEmitter* GetEmitter() const { return m_emitter.Get(); }

  void OnCalcScene(LocLayer& layer, float dt) override;
  void OnRenderScene(LocLayer& layer, e_RenderZOrder order) override;
  unsigned GetSignals() const override { return c_CalcSignal | RenderPassBit(e_RenderZOrder_LayerOver); }

private:
  tsr::RefCounterPtr<LocObject> m_object;
  tsr::RefCounterPtr<LocLayer> m_layer;
  tsr::RefCounterPtr<tsr::TParticleEmitter> m_emitter;
  float m_startDelay = 0;
  bool m_emitted = false;
};

} // namespace DelveCore
