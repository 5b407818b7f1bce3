#pragma once

#include <Tessera/Game/Objects/TButtonEventSink.h>
#include <Tessera/Game/Objects/TCheckBoxEventSink.h>
#include <Tessera/Game/Objects/TEditEventSink.h>
#include <Tessera/Game/Objects/TSliderEventSink.h>

namespace tsr {

// Every event the controls of a list raise, heard in one place.
class TControlListEventSink : public TButtonEventSink,
                              public TCheckBoxEventSink,
                              public TSliderEventSink,
                              public TEditEventSink {
public:
  void OnButtonStateChanged(TButton& /*button*/, e_TButtonState /*state*/) override {}
  void OnButtonClick(TButton& /*button*/) override {}
  void OnButtonRightClick(TButton& /*button*/) override {}
  void OnButtonClickEx(TButton& /*button*/, e_MouseButton /*mouseButton*/) override {}
  void OnButtonLongPress(TButton& /*button*/) override {}
  void OnCheckBoxChange(TCheckBox& /*checkBox*/) override {}
  void OnSliderValueChange(TSlider& /*slider*/) override {}
  void OnSliderStopDragging(TSlider& /*slider*/) override {}
  void OnEditChange(TEdit& /*edit*/) override {}

protected:
  ~TControlListEventSink() = default;
};

} // namespace tsr
