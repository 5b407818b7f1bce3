#pragma once
// A button stand-in: a control that is an event source of button events.
// Only its address travels as the button.
#include "Tessera/Game/Objects/ObjectTestSupport.h"

#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TButtonEventSink.h>

namespace objtest {

class TestButton : public TestControl, public tsr::EventSourceT<tsr::TButtonEventSink> {
public:
  using TestControl::TestControl;
  TObject* Clone() const override { return new TestButton(GetScreen(), GetObjectNode(), log); }
  tsr::TButton& AsButton() { return reinterpret_cast<tsr::TButton&>(*this); }
  void Click() { Signal(&tsr::TButtonEventSink::OnButtonClick, AsButton()); }
};

} // namespace objtest
