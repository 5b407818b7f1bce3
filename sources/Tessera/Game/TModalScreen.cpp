/*
 * Runs a screen whose loop ends with a ModalResult: a button gives its object name, while Escape
 * or a click outside the screen rectangle gives mr_Cancel. These paths meet in QuitScreenLoop,
 * which stores the result. Mouse and touch share m_pressed, so a release counts as an outside
 * click only after a press was seen here.
 */
#include <Tessera/Game/TModalScreen.h>

#include <Tessera/Graphics/CoordConv.h>

#include <algorithm>

#include <Tessera/Game/Objects/TButton.h>

namespace tsr {

TModalScreen::TModalScreen(GameContext& context, ProgressInfo progress, const TScreenSettings& settings)
    : TScreen(context, progress, settings) {}

void TModalScreen::QuitScreenLoop(const ModalResult& result) {
  // Stored before the base class is told to quit, so the result is in place for whatever runs
  // then.
  m_result = result;
  TScreen::QuitScreenLoop();
}

void TModalScreen::Recreate(ProgressInfo progress) {
  const RefCounterPtr<TModalScreen> replacement =
      new TModalScreen(GetContext(), progress, CloneScreenSettings());
  replacement->m_result = m_result;
  HandleRecreate(replacement.Get());
}

void TModalScreen::OnInitScreenLoop(bool continued) {
  TScreen::OnInitScreenLoop(continued);
  // Set at each start of the loop, continued or not, so a loop that ends without a choice reads as
  // cancelled and not as the previous answer.
  m_result = ModalResult(mr_Cancel);
}

void TModalScreen::OnKeyDown(KeyboardInput& /*input*/, e_Key key) {
  if (key == e_Key_Escape)
    QuitScreenLoop(ModalResult(mr_Cancel));
}

void TModalScreen::OnButtonClick(TButton& button) {
  HandleUnknownButtonClick(button);
}

void TModalScreen::HandleUnknownButtonClick(TButton& button) {
  // The result is the button's object name, so callers depend on the names in the settings.
  QuitScreenLoop(ModalResult(button.GetObjectName()));
}

void TModalScreen::HandleOutsideMouseClick(const MouseInputButtonEvent& /*event*/) {
  QuitScreenLoop(ModalResult(mr_Cancel));
}

void TModalScreen::OnMouseButtonDown(MouseInput& /*input*/, const MouseInputButtonEvent& /*event*/) {
  m_pressed = true;
}

void TModalScreen::OnTouchesBegan(TouchInput& /*input*/, const TouchInfoList& /*touches*/) {
  m_pressed = true;
}

bool TModalScreen::IsOutside(const PointT<int>& windowPoint) const {
  const PointT<float> point = GetCoordConv().WindowToWorld(windowPoint);
  RectT<float> rect;
  GetScreenRect(rect);
  // Left and top edges are inside, right and bottom edges outside: for a rectangle from 0 to 100,
  // x = 0 is inside and x = 100 is outside.
  return point.x < rect.left || point.y < rect.top || point.x >= rect.right || point.y >= rect.bottom;
}

void TModalScreen::OnMouseButtonUp(MouseInput& /*input*/, const MouseInputButtonEvent& event) {
  const MouseHitTestInfo& info = event.GetHitTestInfo();
  // Only a release with Z position (0, 0, 0) can count as an outside click; any other just forgets
  // the press.
  if (info.GetZPosition() != ObjectZPosition(0, 0, 0)) {
    m_pressed = false;
    return;
  }
  // The flag is cleared first: the handler may end the loop and the screen.
  const bool pressed = m_pressed;
  m_pressed = false;
  if (pressed && IsOutside(info.GetMousePosition()))
    HandleOutsideMouseClick(event);
}

void TModalScreen::OnTouchesEnded(TouchInput& /*input*/, const TouchInfoList& touches) {
  for (const TouchInfo& touch : touches) {
    if (!m_pressed)
      break;
    const MouseHitTestInfo& info = touch.GetHitTestInfo();
    if (touch.GetTouchPhase() != e_TouchPhase_Ended || info.GetZPosition() != ObjectZPosition(0, 0, 0) ||
        !IsOutside(info.GetMousePosition()))
      continue;
    // Passed on as a left click, so touch and mouse share one handler.
    HandleOutsideMouseClick(MouseInputButtonEvent(e_MouseButton_Left, info));
  }
  m_pressed = false;
}

} // namespace tsr
