/*
 * Passes lists of touches to sinks and keeps the latest list for IsTouchDown. The four Fire
 * methods share FireTouches, which copies the list, hit-tests each touch and signals the protected
 * source. From there the relay, a sink for the object's whole life, asks its filter if one is set
 * and signals its own sinks. Touches that begin or move also set the position of the mouse input
 * given to the constructor.
 */
#include <Tessera/Window/TouchInput.h>

namespace tsr {

void TouchInputEventRelay::OnTouchesBegan(TouchInput& input, const TouchInfoList& touches) {
  if (!m_filter || m_filter->AdmitTouchesBegan(input, touches))
    Signal(&TouchInputEventSink::OnTouchesBegan, input, touches);
}

void TouchInputEventRelay::OnTouchesEnded(TouchInput& input, const TouchInfoList& touches) {
  if (!m_filter || m_filter->AdmitTouchesEnded(input, touches))
    Signal(&TouchInputEventSink::OnTouchesEnded, input, touches);
}

void TouchInputEventRelay::OnTouchesMoved(TouchInput& input, const TouchInfoList& touches) {
  if (!m_filter || m_filter->AdmitTouchesMoved(input, touches))
    Signal(&TouchInputEventSink::OnTouchesMoved, input, touches);
}

void TouchInputEventRelay::OnTouchesCancelled(TouchInput& input, const TouchInfoList& touches) {
  if (!m_filter || m_filter->AdmitTouchesCancelled(input, touches))
    Signal(&TouchInputEventSink::OnTouchesCancelled, input, touches);
}

void TouchInputEventRelay::OnTouchHitTest(TouchInput& input, MouseHitTestInfo* info) {
  if (!m_filter || m_filter->AdmitTouchHitTest(input, info))
    Signal(&TouchInputEventSink::OnTouchHitTest, input, info);
}

TouchInput::TouchInput(MouseInput& mouseInput) : m_mouseInput(mouseInput) {
  m_protectedSource.AddSink(m_relay);
}

TouchInput::~TouchInput() {
  m_protectedSource.RemoveSink(m_relay);
}

bool TouchInput::IsTouchDown() const {
  for (const TouchInfo& touch : m_touches)
    if (touch.IsTouchDown())
      return true;
  return false;
}

ObjectZPosition TouchInput::HitTest(const PointT<int>& point) const {
  MouseHitTestInfo info(point);
  HitTestImpl(info);
  return info.GetZPosition();
}

// Sinks answer by writing into info, which for a fired touch is the one held in m_touches.
void TouchInput::HitTestImpl(MouseHitTestInfo& info) const {
  MouseHitTestInfo* infoPtr = &info;
  m_protectedSource.Signal(&TouchInputEventSink::OnTouchHitTest, const_cast<TouchInput&>(*this), infoPtr);
}

void TouchInput::FireTouches(const TouchInfoList& touches, int movingPhase, Handler handler) {
  // An empty list sends no event and leaves the stored touches as they were.
  if (touches.empty())
    return;
  m_touches = touches;
  for (TouchInfo& touch : m_touches) {
    // The mouse position is set before this touch's hit test, so sinks that read it there find the
    // touch's own point. If several touches have the phase, the last one in the list decides where
    // the mouse stays.
    if (touch.GetTouchPhase() == movingPhase)
      m_mouseInput.SetMousePosition(touch.GetHitTestInfo().GetMousePosition());
    HitTestImpl(touch.GetHitTestInfo());
  }
  m_protectedSource.Signal(handler, *this, m_touches);
}

void TouchInput::FireTouchesBegan(const TouchInfoList& touches) {
  FireTouches(touches, e_TouchPhase_Began, &TouchInputEventSink::OnTouchesBegan);
}

void TouchInput::FireTouchesMoved(const TouchInfoList& touches) {
  FireTouches(touches, e_TouchPhase_Moved, &TouchInputEventSink::OnTouchesMoved);
}

void TouchInput::FireTouchesEnded(const TouchInfoList& touches) {
  // The -1 stands where Began and Moved give their phase; as long as no phase has that value, a
  // lifted touch leaves the mouse position alone.
  FireTouches(touches, -1, &TouchInputEventSink::OnTouchesEnded);
}

void TouchInput::FireTouchesCancelled(const TouchInfoList& touches) {
  FireTouches(touches, -1, &TouchInputEventSink::OnTouchesCancelled);
}

} // namespace tsr
