/*
 * Turns pointer reports into events and keeps the state behind them: position, last move, held
 * buttons and whether the pointer is inside the window. An accepted Fire call updates that state
 * first, then hit-tests the position (a leave does not), then signals the protected source. The
 * relay is a sink of that source from construction to destruction; it asks its filter, if one is
 * set, and passes the event on to its own sinks. While the pointer is outside, only FireMouseEnter
 * has an effect.
 */
#include <Tessera/Window/MouseInput.h>

namespace tsr {

namespace {
// Guards the arrays indexed by button against values outside 0 to c_ButtonCount - 1.
bool IsButton(e_MouseButton button) {
  return button >= 0 && button < MouseInput::c_ButtonCount;
}
} // namespace

void MouseHitTestInfo::SetHitTest(const ObjectZPosition& zPosition, const std::wstring& name,
                                  const std::wstring& type) {
  if (m_zPosition < zPosition)
    m_zPosition = zPosition;
  // The names let go only after the copies: name or type may be theirs.
  m_objectName = name;
  m_objectType = type;
  m_names = nullptr;
}

// Keeps the address of names, not a copy, so the object must outlive this info and its use. The
// other overload resets the pointer, so the latest call decides which form of the names counts.
void MouseHitTestInfo::SetHitTest(const ObjectZPosition& zPosition, const MouseHitTestNames& names) {
  if (m_zPosition < zPosition)
    m_zPosition = zPosition;
  m_names = &names;
}

void MouseInputEventRelay::OnMouseButtonDown(MouseInput& input, const MouseInputButtonEvent& event) {
  const bool held = IsButton(event.GetButton());
  // Emptied before the filter is asked, so that a refused press leaves no sinks behind from an
  // earlier press of the same button.
  if (held)
    m_pressed[event.GetButton()].clear();
  if (m_filter && !m_filter->AdmitMouseButtonDown(input, event))
    return;
  Signal(&MouseInputEventSink::OnMouseButtonDown, input, event);
  // Taken after the press: a sink it added (a drag's) holds the button too.
  if (held)
    m_pressed[event.GetButton()] = GetReachedSinks();
}

void MouseInputEventRelay::OnMouseButtonUp(MouseInput& input, const MouseInputButtonEvent& event) {
  std::vector<MouseInputEventSink*> pressed;
  // Swapped out before any sink runs, so the stored list is already empty if a handler causes
  // another press.
  if (IsButton(event.GetButton()))
    pressed.swap(m_pressed[event.GetButton()]);
  const bool admitted = !m_filter || m_filter->AdmitMouseButtonUp(input, event);
  // Called even when the filter refuses the release: SignalTo gets the verdict along with the
  // sinks that the press reached.
  SignalTo(pressed, admitted, &MouseInputEventSink::OnMouseButtonUp, input, event);
}

void MouseInputEventRelay::OnMouseMove(MouseInput& input, const MouseHitTestInfo& info) {
  if (!m_filter || m_filter->AdmitMouseMove(input, info))
    Signal(&MouseInputEventSink::OnMouseMove, input, info);
}

void MouseInputEventRelay::OnMouseEnter(MouseInput& input, const MouseHitTestInfo& info) {
  if (!m_filter || m_filter->AdmitMouseEnter(input, info))
    Signal(&MouseInputEventSink::OnMouseEnter, input, info);
}

void MouseInputEventRelay::OnMouseLeave(MouseInput& input) {
  if (!m_filter || m_filter->AdmitMouseLeave(input))
    Signal(&MouseInputEventSink::OnMouseLeave, input);
}

void MouseInputEventRelay::OnMouseHitTest(MouseInput& input, MouseHitTestInfo* info) {
  if (!m_filter || m_filter->AdmitMouseHitTest(input, info))
    Signal(&MouseInputEventSink::OnMouseHitTest, input, info);
}

MouseInput::MouseInput() {
  m_protectedSource.AddSink(m_relay);
}

MouseInput::~MouseInput() {
  m_protectedSource.RemoveSink(m_relay);
}

bool MouseInput::IsMouseButtonDown(e_MouseButton button) const {
  return IsButton(button) && m_buttons[button];
}

bool MouseInput::IsAnyMouseButtonDown() const {
  return m_buttons[0] || m_buttons[1] || m_buttons[2];
}

std::wstring MouseInput::GetButtonName(e_MouseButton button) {
  switch (button) {
  case e_MouseButton_Left:
    return L"Left";
  case e_MouseButton_Middle:
    return L"Middle";
  case e_MouseButton_Right:
    return L"Right";
  }
  return std::wstring();
}

ObjectZPosition MouseInput::HitTest(const PointT<int>& point) const {
  return HitTestImpl(point).GetZPosition();
}

MouseHitTestInfo MouseInput::HitTestImpl(const PointT<int>& point) const {
  MouseHitTestInfo info(point);
  MouseHitTestInfo* infoPtr = &info;
  // Sinks write their answer into info through the pointer. The cast is needed because they take a
  // non-const MouseInput, while a hit test is a const call.
  m_protectedSource.Signal(&MouseInputEventSink::OnMouseHitTest, const_cast<MouseInput&>(*this), infoPtr);
  return info;
}

void MouseInput::FireMouseButtonDown(e_MouseButton button) {
  if (!m_inside || !IsButton(button) || m_buttons[button])
    return;
  // Set before the hit test and the signal, so a sink that asks IsMouseButtonDown already sees the
  // new state. A repeated press ends at the check above and sends nothing.
  m_buttons[button] = true;
  const MouseInputButtonEvent event(button, HitTestImpl(m_position));
  m_protectedSource.Signal(&MouseInputEventSink::OnMouseButtonDown, *this, event);
}

void MouseInput::FireMouseButtonUp(e_MouseButton button) {
  if (!m_inside || !IsButton(button) || !m_buttons[button])
    return;
  m_buttons[button] = false;
  const MouseInputButtonEvent event(button, HitTestImpl(m_position));
  m_protectedSource.Signal(&MouseInputEventSink::OnMouseButtonUp, *this, event);
}

void MouseInput::FireMouseMove(const PointT<int>& point) {
  if (!m_inside)
    return;
  // Taken before the old position is overwritten: from (10, 10) to (14, 7) the delta is (4, -3).
  m_moveDelta = point - m_position;
  m_position = point;
  const MouseHitTestInfo info = HitTestImpl(point);
  m_protectedSource.Signal(&MouseInputEventSink::OnMouseMove, *this, info);
}

void MouseInput::FireMouseEnter(const PointT<int>& point, const bool buttons[c_ButtonCount]) {
  if (m_inside)
    return;
  // Must come before the button loop, as the two button methods ignore calls while the pointer is
  // outside.
  m_inside = true;
  // The position is taken first so that the button events below hit-test
  // where the pointer is now, not where it left the window.
  m_moveDelta = point - m_position;
  m_position = point;
  for (int i = 0; i < c_ButtonCount; ++i) {
    // Catches up on changes missed outside. If Left was held on leaving and let go elsewhere,
    // m_buttons[0] is true and buttons[0] false, so an up event goes out before the enter event.
    if (buttons[i] == m_buttons[i])
      continue;
    if (buttons[i])
      FireMouseButtonDown(static_cast<e_MouseButton>(i));
    else
      FireMouseButtonUp(static_cast<e_MouseButton>(i));
  }
  const MouseHitTestInfo info = HitTestImpl(point);
  m_protectedSource.Signal(&MouseInputEventSink::OnMouseEnter, *this, info);
}

void MouseInput::FireMouseLeave() {
  if (!m_inside)
    return;
  // The button states are left as they are; the next FireMouseEnter compares them with the real
  // ones.
  m_inside = false;
  m_protectedSource.Signal(&MouseInputEventSink::OnMouseLeave, *this);
}

} // namespace tsr
