/*
 * Drives an effect on an object's picture from the calc events of its layer. Start either begins
 * listening or puts the end state in place at once; each event then uses up time until End
 * releases the object and signals.
 */
#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/LocObjectEffect.h>

#include <algorithm>

namespace DelveCore {

// The layer is fixed here, so the sink is removed from the layer it was added to even if the
// object later shows another one.
LocObjectEffect::LocObjectEffect(LocObject& object)
    : m_object(&object), m_layer(object.Design().GetLayer()) {}

LocObjectEffect::~LocObjectEffect() {
  if (m_listening && m_layer)
    m_layer->GetEvents().RemoveSink(*this);
}

bool LocObjectEffect::IsEffectOver() const {
  return m_object.IsNull();
}

LocGraphic* LocObjectEffect::Image() const {
  return m_object ? m_object->GetImage() : nullptr;
}

void LocObjectEffect::Listen() {
  if (m_layer && !m_listening) {
    m_layer->GetEvents().AddSink(*this);
    m_listening = true;
  }
}

void LocObjectEffect::LetGo() {
  if (m_listening && m_layer)
    m_layer->GetEvents().RemoveSink(*this);
  m_listening = false;
  m_layer = nullptr;
  m_object = nullptr;
}

void LocObjectEffect::End() {
  // Keeps the effect alive in case a sink drops the last outside reference. LetGo comes before the
  // signal, so sinks already see the effect as over.
  const tsr::RefCounterPtr<LocEffect> self = this;
  LetGo();
  SignalEffectOver();
}

void LocObjectTimedEffect::Start() {
  LocGraphic* image = Image();
  if (image && m_remaining > 0) {
    Prepare(*image, m_remaining);
    Listen();
    return;
  }
  if (image)
    ApplyEnd(*image);
  m_remaining = 0;
  LetGo();
}

void LocObjectTimedEffect::OnCalcScene(LocLayer& /*layer*/, float dt) {
  LocGraphic* image = Image();
  if (!image)
    return;
  // With 0.1 left and a dt of 0.25 the step is 0.1, so the effect does not run past its end.
  const float step = std::min(m_remaining, dt);
  m_remaining -= step;
  Step(*image, step);
  if (m_remaining > 0)
    return;
  ApplyEnd(*image);
  End();
}

} // namespace DelveCore
