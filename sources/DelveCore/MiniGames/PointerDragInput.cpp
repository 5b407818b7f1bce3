/*
 * Turns mouse and touch events into the four pointer calls that a derived class implements. It
 * keeps no state of its own, so whether a press came before a move or release is for the derived
 * class to track.
 */
#include <DelveCore/MiniGames/PointerDragInput.h>

namespace DelveCore {

void PointerDragInput::OnMouseButtonDown(tsr::MouseInput& /*input*/,
                                         const tsr::MouseInputButtonEvent& event) {
  // Other buttons are dropped here and in OnMouseButtonUp, so a right click neither starts nor
  // ends a drag.
  if (event.GetButton() == tsr::e_MouseButton_Left)
    OnPointerPress(event.GetHitTestInfo());
}

void PointerDragInput::OnMouseButtonUp(tsr::MouseInput& /*input*/, const tsr::MouseInputButtonEvent& event) {
  if (event.GetButton() == tsr::e_MouseButton_Left)
    OnPointerRelease(event.GetHitTestInfo());
}

void PointerDragInput::OnMouseMove(tsr::MouseInput& /*input*/, const tsr::MouseHitTestInfo& info) {
  // Passed on without a button test, so a handler must know itself whether it is dragging.
  OnPointerMove(info);
}

void PointerDragInput::OnMouseEnter(tsr::MouseInput& /*input*/, const tsr::MouseHitTestInfo& /*info*/) {
  OnPointerCancel(e_CancelCause_MouseEnter);
}

void PointerDragInput::OnMouseLeave(tsr::MouseInput& /*input*/) {
  OnPointerCancel(e_CancelCause_MouseLeave);
}

void PointerDragInput::OnTouchesBegan(tsr::TouchInput& /*input*/, const tsr::TouchInfoList& touches) {
  // A null result means that no touch in the list is in this phase, and nothing is reported.
  if (const tsr::TouchInfo* touch = tsr::FirstTouchInPhase(touches, tsr::e_TouchPhase_Began))
    OnPointerPress(touch->GetHitTestInfo());
}

void PointerDragInput::OnTouchesEnded(tsr::TouchInput& /*input*/, const tsr::TouchInfoList& touches) {
  if (const tsr::TouchInfo* touch = tsr::FirstTouchInPhase(touches, tsr::e_TouchPhase_Ended))
    OnPointerRelease(touch->GetHitTestInfo());
}

void PointerDragInput::OnTouchesMoved(tsr::TouchInput& /*input*/, const tsr::TouchInfoList& touches) {
  if (const tsr::TouchInfo* touch = tsr::FirstTouchInPhase(touches, tsr::e_TouchPhase_Moved))
    OnPointerMove(touch->GetHitTestInfo());
}

void PointerDragInput::OnTouchesCancelled(tsr::TouchInput& /*input*/, const tsr::TouchInfoList& /*touches*/) {
  // Cancels whichever touches are listed, since there is just one pointer.
  OnPointerCancel(e_CancelCause_Touch);
}

} // namespace DelveCore
