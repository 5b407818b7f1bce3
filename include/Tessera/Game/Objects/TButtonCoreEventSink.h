#pragma once

#include <Tessera/Game/Objects/TButtonEventSink.h>

namespace tsr::impl {

class TButtonCore;

// What a button core tells the control that owns it.
class TButtonCoreEventSink {
public:
  virtual void OnButtonCoreStateChanged(TButtonCore& /*core*/, e_TButtonState /*state*/) {}
  virtual void OnButtonCoreClickEx(TButtonCore& /*core*/, e_MouseButton /*button*/) {}
  virtual void OnButtonCoreLongPress(TButtonCore& /*core*/) {}

protected:
  ~TButtonCoreEventSink() = default;
};

} // namespace tsr::impl
