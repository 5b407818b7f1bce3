#pragma once

#include <Tessera/Window/MouseInput.h>

namespace tsr {

class TButton;

// The visible state of a button.
enum e_TButtonState : int {
  e_TButtonState_Normal = 0,
  e_TButtonState_MouseOver = 1,
  e_TButtonState_ForcedMouseOver = 2,
  e_TButtonState_Pressed = 3,
  e_TButtonState_Disappeared = 4,
  e_TButtonState_Grayed = 5,
};

class TButtonEventSink {
public:
  virtual void OnButtonStateChanged(TButton& /*button*/, e_TButtonState /*state*/) {}
  virtual void OnButtonClick(TButton& /*button*/) {}
  virtual void OnButtonRightClick(TButton& /*button*/) {}
  virtual void OnButtonClickEx(TButton& /*button*/, e_MouseButton /*mouseButton*/) {}
  virtual void OnButtonLongPress(TButton& /*button*/) {}

protected:
  ~TButtonEventSink() = default;
};

} // namespace tsr
