/*
 * Turns the end of a location effect into a finished wait: the object listens to the effect and
 * lets go of it when the end is reported.
 */
#include <DelveCore/GameUI/LocEffectWaitedOp.h>

namespace DelveCore {

LocEffectWaitedOp::LocEffectWaitedOp(LocEffect& effect, const std::wstring& id) : m_id(id) {
  if (effect.IsEffectOver())
    return;
  m_effect = &effect;
  m_effect->AddSink(*this);
}

LocEffectWaitedOp::~LocEffectWaitedOp() {
  // A null m_effect also means the sink is already removed.
  if (m_effect)
    m_effect->RemoveSink(*this);
}

bool LocEffectWaitedOp::IsWaitedOpOver() {
  return !m_effect || m_effect->IsEffectOver();
}

void LocEffectWaitedOp::OnLocEffectOver(LocEffect& effect) {
  if (&effect != m_effect.Get())
    return;
  m_effect->RemoveSink(*this);
  m_effect = nullptr;
}

} // namespace DelveCore
