/*
 * Signals an effect's end to its listeners while holding a counted reference.
 */
#include <DelveCore/Location/LocEffect.h>

namespace DelveCore {

void LocEffect::SignalEffectOver() {
  const tsr::RefCounterPtr<LocEffect> self = this;
  Signal(&LocEffectEventSink::OnLocEffectOver, *this);
}

} // namespace DelveCore
