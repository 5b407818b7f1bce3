#pragma once

#include <DelveCore/Game/GameWaitedOp.h>
#include <DelveCore/Location/LocEffect.h>

#include <string>

namespace DelveCore {

// Over once its location effect has ended; an effect already over at
// construction is not held at all.
class LocEffectWaitedOp : public GameWaitedOp, public LocEffectEventSink {
public:
  LocEffectWaitedOp(LocEffect& effect, const std::wstring& id);
  ~LocEffectWaitedOp() override;
  LocEffectWaitedOp(const LocEffectWaitedOp&) = delete;
  LocEffectWaitedOp& operator=(const LocEffectWaitedOp&) = delete;

  const wchar_t* GetWaitedOpId() const override { return m_id.c_str(); }
  bool IsWaitedOpOver() override;
  void OnLocEffectOver(LocEffect& effect) override;
  LocEffect* GetEffect() const { return m_effect.Get(); }

private:
  tsr::RefCounterPtr<LocEffect> m_effect;
  std::wstring m_id;
};

} // namespace DelveCore
