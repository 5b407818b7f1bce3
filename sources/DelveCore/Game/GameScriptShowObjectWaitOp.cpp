/*
 * Runs a fade as a waitable operation, listening to the effect for its end.
 */
#include <DelveCore/Game/GameScriptShowObjectWaitOp.h>

#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/LocObjectFadeEffect.h>
#include <DelveCore/Location/LocObjectGameState.h>

namespace DelveCore {

// An object to be shown exists at alpha 0 before the fade starts, so it does not flash up opaque.
ShowObjectWaitOp::ShowObjectWaitOp(LocObject& object, bool show) : m_object(&object), m_show(show) {
  if (m_show) {
    m_object->State().SetExisting(true);
    if (LocGraphic* image = m_object->GetImage())
      image->SetAlpha(0.0f);
  }
  m_effect = new LocObjectFadeEffect(*m_object, m_show);
  m_effect->AddSink(*this);
}

ShowObjectWaitOp::~ShowObjectWaitOp() {
  if (m_effect)
    m_effect->RemoveSink(*this);
  Finish();
}

// Dropping the effect is what makes IsWaitedOpOver true, so the final state is set first.
void ShowObjectWaitOp::OnLocEffectOver(LocEffect& /*effect*/) {
  Finish();
  if (m_effect) {
    m_effect->RemoveSink(*this);
    m_effect = nullptr;
  }
}

void ShowObjectWaitOp::Finish() {
  if (LocGraphic* image = m_object->GetImage())
    image->SetAlpha(1.0f);
  m_object->State().SetExisting(m_show);
}

} // namespace DelveCore
