#pragma once

#include <DelveCore/Location/LocEffect.h>

#include <vector>

namespace DelveCore {

// The effects a location screen started. Slots are emptied, never erased
// (except by Clear), and reused by the next added effect; a walk visits only
// the slots that existed when it began.
class LocEffectList : public tsr::RefCounter,
                      public tsr::EventSourceT<LocEffectEventSink>,
                      public LocEffectEventSink {
public:
  LocEffectList() = default;
  ~LocEffectList() override;
  LocEffectList(const LocEffectList&) = delete;
  LocEffectList& operator=(const LocEffectList&) = delete;

  void AddEffect(LocEffect& effect);
  void RemoveEffect(LocEffect* effect);
  void Clear();
  void CalcScene(float dt);
  void Render(e_RenderZOrder pass, int level);
  const std::vector<tsr::RefCounterPtr<LocEffect>>& GetSlots() const { return m_slots; }
  bool HasEffects() const { return m_count > 0; }

  void OnLocEffectOver(LocEffect& effect) override;
  void OnLocEffectUIBinded(LocEffect& effect) override;

private:
  std::vector<tsr::RefCounterPtr<LocEffect>> m_slots;
  std::size_t m_count = 0; // filled slots
};

} // namespace DelveCore
