#pragma once

#include <DelveCore/Game/GameWaitedOp.h>
#include <DelveCore/Location/LocEffect.h>

#include <Tessera/Nucleus/RefCounter.h>

namespace DelveCore {

class LocObject;
class LocObjectFadeEffect;

// Fades an object in (show) or out and is over when the fade has ended. The
// object ends in its final state, opaque, also when the operation goes
// before its fade is over.
class ShowObjectWaitOp : public GameWaitedOp, public LocEffectEventSink {
public:
  ShowObjectWaitOp(LocObject& object, bool show);
  ~ShowObjectWaitOp() override;
  ShowObjectWaitOp(const ShowObjectWaitOp&) = delete;
  ShowObjectWaitOp& operator=(const ShowObjectWaitOp&) = delete;

  bool IsWaitedOpOver() override { return !m_effect; }
  void OnLocEffectOver(LocEffect& effect) override;

private:
  void Finish();

  tsr::RefCounterPtr<LocObject> m_object;
  bool m_show;
  tsr::RefCounterPtr<LocObjectFadeEffect> m_effect;
};

} // namespace DelveCore
