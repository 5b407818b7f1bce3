/*
 * Carries a drag object from press to drop by listening to mouse, touch and keyboard itself.
 * Construction starts the drag and registers the three sinks. The handlers then move the object
 * until one of them calls EndDrag, which unregisters, ends the drag and tells the screen. The
 * running flag keeps that ending from happening twice, in EndDrag and again in the destructor.
 */
#include <DelveCore/LocationScreen/LocationScreenDragSentry.h>

#include <DelveCore/LocationScreen/LocationScreen.h>

#include <cstdlib>

namespace DelveCore {

LocationScreenDragSentry::LocationScreenDragSentry(LocationScreen& screen, const tsr::PointT<int>& point,
                                                   LocDrag& drag)
    : m_screen(screen), m_drag(&drag) {
  m_start = ToWorld(point);
  m_drag->DragStart(m_start);
  m_screen.GetMouseInput().AddSink(*this);
  m_screen.GetTouchInput().AddSink(*this);
  m_screen.GetKeyboardInput().AddSink(*this);
}

LocationScreenDragSentry::~LocationScreenDragSentry() {
  if (!m_running)
    return;
  // Reached when the sentry is destroyed in mid-drag; unlike EndDrag, this does not call the
  // screen back.
  m_screen.GetMouseInput().RemoveSink(*this);
  m_screen.GetTouchInput().RemoveSink(*this);
  m_screen.GetKeyboardInput().RemoveSink(*this);
  m_drag->DragOver();
}

tsr::PointT<float> LocationScreenDragSentry::ToWorld(const tsr::PointT<int>& point) const {
  return m_screen.GetLocation().GetCoordConv(*m_drag).WindowToWorld(point);
}

void LocationScreenDragSentry::EndDrag() {
  if (!m_running)
    return;
  // Cleared first, so that a nested EndDrag or the later destructor finds nothing left to end.
  m_running = false;
  m_screen.GetMouseInput().RemoveSink(*this);
  m_screen.GetTouchInput().RemoveSink(*this);
  m_screen.GetKeyboardInput().RemoveSink(*this);
  m_drag->DragOver();
  m_screen.OnDragSentryOver(*this);
}

void LocationScreenDragSentry::OnMouseMove(tsr::MouseInput& /*input*/, const tsr::MouseHitTestInfo& info) {
  const tsr::PointT<int> point = info.GetMousePosition();
  if (!m_moved) {
    // The start is kept in world coordinates and converted back here, so a view that scrolled
    // meanwhile is allowed for. Either axis is enough: with a shift of 5, a move of (3, -5)
    // counts.
    const tsr::PointT<int> start = m_screen.GetLocation().GetCoordConv(*m_drag).WorldToWindow(m_start);
    const int shift = m_screen.GetScrollParameters().dragDetectShift;
    m_moved = std::abs(point.x - start.x) >= shift || std::abs(point.y - start.y) >= shift;
  }
  m_drag->Drag(ToWorld(point));
}

void LocationScreenDragSentry::OnMouseButtonUp(tsr::MouseInput& /*input*/,
                                               const tsr::MouseInputButtonEvent& event) {
  if (event.GetButton() == tsr::e_MouseButton_Right) {
    if (m_carried)
      EndDrag();
    return;
  }
  if (event.GetButton() != tsr::e_MouseButton_Left)
    return;
  if (!m_carried && !m_moved) {
    m_carried = true;
    return;
  }
  const tsr::RefCounterPtr<LocDrag> hold = m_drag;
  const bool dropped = m_screen.GetLocation().Drop(event.GetHitTestInfo().GetMousePosition(), *m_drag);
  // A carried object that misses stays carried for another try; one dragged with the button held
  // ends here either way.
  if (!dropped && m_carried)
    return;
  EndDrag();
}

void LocationScreenDragSentry::OnTouchesMoved(tsr::TouchInput& /*input*/, const tsr::TouchInfoList& touches) {
  if (touches.empty() || touches.front().GetTouchPhase() != tsr::e_TouchPhase_Moved)
    return;
  m_drag->Drag(ToWorld(touches.front().GetHitTestInfo().GetMousePosition()));
}

void LocationScreenDragSentry::OnTouchesEnded(tsr::TouchInput& /*input*/, const tsr::TouchInfoList& touches) {
  if (touches.empty() || touches.front().GetTouchPhase() != tsr::e_TouchPhase_Ended)
    return;
  const tsr::RefCounterPtr<LocDrag> hold = m_drag;
  // The result is not needed: the end of the touch ends the drag, dropped or not.
  m_screen.GetLocation().Drop(touches.front().GetHitTestInfo().GetMousePosition(), *m_drag);
  EndDrag();
}

void LocationScreenDragSentry::OnKeyUp(tsr::KeyboardInput& /*input*/, tsr::e_Key key) {
  if (key == tsr::e_Key_Escape && m_carried)
    EndDrag();
}

} // namespace DelveCore
