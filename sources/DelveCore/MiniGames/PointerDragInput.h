#pragma once

#include <Tessera/Window/MouseInput.h>
#include <Tessera/Window/TouchInput.h>

namespace DelveCore {

// Mouse and touch input as one dragging pointer: the left button or the
// first touch in each phase presses, moves and releases; the pointer
// entering or leaving the window, or cancelled touches, cancel.
class PointerDragInput : public tsr::MouseInputEventSink, public tsr::TouchInputEventSink {
public:
  enum e_CancelCause {
    e_CancelCause_MouseEnter = 0,
    e_CancelCause_MouseLeave = 1,
    e_CancelCause_Touch = 2,
  };

  void OnMouseButtonDown(tsr::MouseInput& input, const tsr::MouseInputButtonEvent& event) override;
  void OnMouseButtonUp(tsr::MouseInput& input, const tsr::MouseInputButtonEvent& event) override;
  void OnMouseMove(tsr::MouseInput& input, const tsr::MouseHitTestInfo& info) override;
  void OnMouseEnter(tsr::MouseInput& input, const tsr::MouseHitTestInfo& info) override;
  void OnMouseLeave(tsr::MouseInput& input) override;
  void OnTouchesBegan(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;
  void OnTouchesEnded(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;
  void OnTouchesMoved(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;
  void OnTouchesCancelled(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;

protected:
  ~PointerDragInput() = default;

  virtual void OnPointerPress(const tsr::MouseHitTestInfo& info) = 0;
  // Mouse moves come with or without a button down.
  virtual void OnPointerMove(const tsr::MouseHitTestInfo& info) = 0;
  virtual void OnPointerRelease(const tsr::MouseHitTestInfo& info) = 0;
  virtual void OnPointerCancel(e_CancelCause cause) = 0;
};

} // namespace DelveCore
