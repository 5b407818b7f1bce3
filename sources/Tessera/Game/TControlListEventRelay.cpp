/*
 * Sends each button, check box, slider and edit event on, unchanged, to the sinks subscribed to
 * the relay. A listener can thus subscribe once for a whole group of controls and tell them apart
 * by the control reference it is given. The relay takes in and gives out the same sink interface,
 * so relays can be chained, as when a list follows a panel that follows its own controls.
 */
#include <Tessera/Game/TControlListEventRelay.h>

namespace tsr {

void TControlListEventRelay::OnButtonStateChanged(TButton& button, e_TButtonState state) {
  Signal(&TControlListEventSink::OnButtonStateChanged, button, state);
}

void TControlListEventRelay::OnButtonClick(TButton& button) {
  Signal(&TControlListEventSink::OnButtonClick, button);
}

void TControlListEventRelay::OnButtonRightClick(TButton& button) {
  Signal(&TControlListEventSink::OnButtonRightClick, button);
}

void TControlListEventRelay::OnButtonClickEx(TButton& button, e_MouseButton mouseButton) {
  Signal(&TControlListEventSink::OnButtonClickEx, button, mouseButton);
}

void TControlListEventRelay::OnButtonLongPress(TButton& button) {
  Signal(&TControlListEventSink::OnButtonLongPress, button);
}

void TControlListEventRelay::OnCheckBoxChange(TCheckBox& checkBox) {
  Signal(&TControlListEventSink::OnCheckBoxChange, checkBox);
}

void TControlListEventRelay::OnSliderValueChange(TSlider& slider) {
  Signal(&TControlListEventSink::OnSliderValueChange, slider);
}

void TControlListEventRelay::OnSliderStopDragging(TSlider& slider) {
  Signal(&TControlListEventSink::OnSliderStopDragging, slider);
}

void TControlListEventRelay::OnEditChange(TEdit& edit) {
  Signal(&TControlListEventSink::OnEditChange, edit);
}

} // namespace tsr
