#pragma once

#include <Tessera/Game/TObject.h>
#include <Tessera/Window/KeyboardInput.h>
#include <Tessera/Window/MouseInput.h>
#include <Tessera/Window/TouchInput.h>

#include <cstddef>

namespace tsr {

namespace impl {
struct ScreenLife;
} // namespace impl

// An object that takes input: the screen's mouse events while it is
// interactive, every touch event, and the keys while it holds the screen's
// keyboard focus.
class TControl : public TObject,
                 protected KeyboardInputEventSink,
                 protected MouseInputEventSink,
                 protected MouseInputEventFilter,
                 protected TouchInputEventSink,
                 protected TouchInputEventFilter {
public:
  TControl(Screen& screen, SettingsNode& node);
  ~TControl() override;

  void SetMouseInteractive(bool interactive) { m_mouseInteractive = interactive; }
  // Own flag, the parent's interactive and enabled state, and tutorial mode.
  bool IsMouseInteractive() const;
  void SetKeyboardFocus();
  bool HasKeyboardFocus() const;

  // The world rectangle the control was drawn over in the frame, outside of
  // which it claims no point in hit tests; cleared when it may have moved.
  void SetHitArea(const RectT<float>& worldArea, int frame);
  void ClearHitArea();
  // False once the screen is gone: a control someone still holds then
  // leaves the screen alone.
  bool ScreenAlive() const;

protected:
  void OnKeyDown(KeyboardInput& /*input*/, e_Key /*key*/) override {}
  void OnKeyUp(KeyboardInput& /*input*/, e_Key /*key*/) override {}
  void OnInputText(KeyboardInput& /*input*/, wchar_t /*character*/) override {}
  void OnMouseButtonDown(MouseInput& /*input*/, const MouseInputButtonEvent& /*event*/) override {}
  void OnMouseButtonUp(MouseInput& /*input*/, const MouseInputButtonEvent& /*event*/) override {}
  void OnMouseMove(MouseInput& /*input*/, const MouseHitTestInfo& /*info*/) override {}
  void OnMouseEnter(MouseInput& /*input*/, const MouseHitTestInfo& /*info*/) override {}
  void OnMouseLeave(MouseInput& /*input*/) override {}
  void OnMouseHitTest(MouseInput& /*input*/, MouseHitTestInfo* /*info*/) override {}
  void OnTouchesBegan(TouchInput& /*input*/, const TouchInfoList& /*touches*/) override {}
  void OnTouchesEnded(TouchInput& /*input*/, const TouchInfoList& /*touches*/) override {}
  void OnTouchesMoved(TouchInput& /*input*/, const TouchInfoList& /*touches*/) override {}
  void OnTouchesCancelled(TouchInput& /*input*/, const TouchInfoList& /*touches*/) override {}
  void OnTouchHitTest(TouchInput& /*input*/, MouseHitTestInfo* /*info*/) override {}
  bool AdmitAnyMouseEvent() const override { return IsMouseInteractive(); }
  bool AdmitAnyTouchEvent() const override { return IsMouseInteractive(); }

  // Derived controls add further listeners here.
  MouseInputEventRelay& GetMouseRelay() { return m_mouseRelay; }
  TouchInputEventRelay& GetTouchRelay() { return m_touchRelay; }

private:
  bool m_mouseInteractive = true;
  KeyboardInputEventRelay m_keyboardRelay;
  MouseInputEventRelay m_mouseRelay;
  TouchInputEventRelay m_touchRelay;
  std::size_t m_hitSlot = 0;
  RefCounterPtr<impl::ScreenLife> m_screenLife;
};

} // namespace tsr
