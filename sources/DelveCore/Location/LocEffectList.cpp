/*
 * Runs the effects of a location from reusable slots and passes their events on. The list listens
 * to each effect it holds; when one reports over, the list's own listeners are told and the effect
 * is then taken out. Effects may come and go during a walk, so walks use a copy of the slots and
 * compare it with the live ones.
 */
#include <DelveCore/Location/LocEffectList.h>

namespace DelveCore {

LocEffectList::~LocEffectList() {
  Clear();
}

void LocEffectList::AddEffect(LocEffect& effect) {
  effect.AddSink(*this);
  ++m_count;
  for (tsr::RefCounterPtr<LocEffect>& slot : m_slots) {
    if (!slot) {
      slot = &effect;
      return;
    }
  }
  m_slots.push_back(&effect);
}

void LocEffectList::RemoveEffect(LocEffect* effect) {
  if (!effect)
    return;
  effect->RemoveSink(*this);
  for (tsr::RefCounterPtr<LocEffect>& slot : m_slots) {
    if (slot.Get() == effect) {
      --m_count;
      // Letting go may destroy the effect, so the count is already right and the slot is not
      // touched afterwards.
      slot = nullptr;
      return;
    }
  }
}

void LocEffectList::Clear() {
  for (const tsr::RefCounterPtr<LocEffect>& slot : m_slots) {
    if (slot)
      slot->RemoveSink(*this);
  }
  // Effects may end in their destructors; they no longer reach the list.
  std::vector<tsr::RefCounterPtr<LocEffect>> released;
  released.swap(m_slots);
  m_count = 0;
}

void LocEffectList::CalcScene(float dt) {
  if (m_count == 0)
    return;
  // The copied references also keep an effect alive if it is removed during its own call.
  const std::vector<tsr::RefCounterPtr<LocEffect>> walk = m_slots;
  for (std::size_t i = 0; i < walk.size(); ++i) {
    // An effect removed earlier in this walk is skipped, and a new one in its slot waits for the
    // next walk. The size check covers a Clear in between.
    if (walk[i] && i < m_slots.size() && m_slots[i] == walk[i])
      walk[i]->CalcScene(dt);
  }
}

void LocEffectList::Render(e_RenderZOrder pass, int level) {
  if (m_count == 0)
    return;
  const std::vector<tsr::RefCounterPtr<LocEffect>> walk = m_slots;
  for (std::size_t i = 0; i < walk.size(); ++i) {
    if (walk[i] && i < m_slots.size() && m_slots[i] == walk[i])
      walk[i]->Render(pass, level);
  }
}

void LocEffectList::OnLocEffectOver(LocEffect& effect) {
  // Listeners are told while the list still holds the effect.
  Signal(&LocEffectEventSink::OnLocEffectOver, effect);
  RemoveEffect(&effect);
}

void LocEffectList::OnLocEffectUIBinded(LocEffect& effect) {
  Signal(&LocEffectEventSink::OnLocEffectUIBinded, effect);
}

} // namespace DelveCore
