#pragma once

#include <DelveCore/Game/GameWaitedOp.h>
#include <DelveCore/Location/LocEffect.h>

#include <string>
#include <utility>

namespace DelveCore {

// Over once the location effect is over; an effect that is over already at
// construction makes the operation over at once.
class LocEffectWaitedOp : public GameWaitedOp, public LocEffectEventSink {
public:
  LocEffectWaitedOp(LocEffect& effect, std::wstring id) : m_id(std::move(id)) {
    if (effect.IsEffectOver())
      return;
    m_effect = &effect;
    m_effect->AddSink(*this);
  }
  ~LocEffectWaitedOp() override {
    if (m_effect)
      m_effect->RemoveSink(*this);
  }
  LocEffectWaitedOp(const LocEffectWaitedOp&) = delete;
  LocEffectWaitedOp& operator=(const LocEffectWaitedOp&) = delete;

  const wchar_t* GetWaitedOpId() const override { return m_id.c_str(); }
  bool IsWaitedOpOver() override { return !m_effect || m_effect->IsEffectOver(); }
  void OnLocEffectOver(LocEffect& effect) override {
    effect.RemoveSink(*this);
    m_effect = nullptr;
  }

private:
  tsr::RefCounterPtr<LocEffect> m_effect;
  std::wstring m_id;
};

} // namespace DelveCore
