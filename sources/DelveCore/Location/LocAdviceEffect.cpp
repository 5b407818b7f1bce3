/*
 * Plays a particle emitter at an object's pivot, driven by the events of the layer it draws on.
 * The calc signal first uses up the start delay, then advances the emitter until it has finished;
 * the render signal draws it in between. Releasing the emitter marks the effect as over.
 */
#include <DelveCore/Location/LocAdviceEffect.h>

#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/LocPassage.h>
#include <DelveCore/Location/RandomRange.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>

#include <utility>

namespace DelveCore {

namespace {

// A passage may name its own effects layer, looked up from the parent of the object's layer. With
// no path, no parent or no such child, the topmost layer is used, as for other objects.
LocLayer& FindDrawingLayer(LocObject& object) {
  LocLayer& layer = *object.Design().GetLayer();
  if (const auto* passage = dynamic_cast<const LocPassage*>(&object)) {
    const std::wstring& path = passage->GetEffectsLayerPath();
    if (!path.empty() && layer.GetParent()) {
      if (const tsr::RefCounterPtr<LocLayer> found = layer.GetParent()->GetChild(path))
        return *found;
    }
  }
  return layer.GetRecursiveTopLayer();
}

} // namespace

LocAdviceEffect::LocAdviceEffect(LocObject& object, tsr::TParticleEmitter& emitter)
    : m_object(&object), m_layer(&FindDrawingLayer(object)), m_emitter(&emitter) {
  const tsr::SettingsNode& node = emitter.GetObjectNode();
  float minDelay = node.Get<float>(L"Properties/MinStartDelay", 0.0f);
  // The minimum is the default maximum, so a node with only a minimum of 2 gives a delay of 2. A
  // minimum of 3 with a maximum of 1 is swapped to the range 1 to 3.
  float maxDelay = node.Get<float>(L"Properties/MaxStartDelay", minDelay);
  if (minDelay > maxDelay)
    std::swap(minDelay, maxDelay);
  m_startDelay = RandomBetween(minDelay, maxDelay);
  m_layer->GetEvents().AddSink(*this);
  emitter.GetEmitter()
      .Placement()
      .SetPositionOrigin(tsr::RelPosOrigin())
      .SetPosition(object.Settings().GetPivot());
}

LocAdviceEffect::~LocAdviceEffect() {
  m_layer->GetEvents().RemoveSink(*this);
}

void LocAdviceEffect::StopEffect() {
  if (m_emitter)
    m_emitter->GetEmitter().SetEmitting(false);
}

void LocAdviceEffect::OnCalcScene(LocLayer& /*layer*/, float dt) {
  if (!m_emitter)
    return;
  // Stopping only ends the emission; particles already in the air are still played out below.
  if (!m_object->State().IsExisting())
    StopEffect();
  if (m_startDelay > 0) {
    m_startDelay -= dt;
    return;
  }
  const tsr::ParticleEmitter& particles = m_emitter->GetEmitter();
  m_emitted = m_emitted || particles.IsEmitting();
  m_emitter->CalcScene();
  // An emitter stopped before it ever emitted has nothing left to wait for.
  if (particles.IsEmitting() || (m_emitted && particles.IsAlive()))
    return;
  const tsr::RefCounterPtr<LocEffect> self = this;
  // Cleared before the signal so that IsEffectOver is already true for whoever receives it, while
  // the local reference keeps this object alive until the call returns.
  m_emitter = nullptr;
  SignalEffectOver();
}

void LocAdviceEffect::OnRenderScene(LocLayer& /*layer*/, e_RenderZOrder order) {
  if (order == e_RenderZOrder_LayerOver && m_emitter && m_startDelay <= 0)
    m_emitter->Render();
}

} // namespace DelveCore
