// Pointer, key and tilt input of the location screen, and its scrolling.
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/LocObjectPointerInput.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/LocationScreen/ClickOvercastProcessor.h>
#include <DelveCore/LocationScreen/LocationNightDrawer.h>
#include <DelveCore/LocationScreen/LocationScreen.h>
#include <DelveCore/LocationScreen/LocationScreenDragSentry.h>

#include <Tessera/Window/KeyboardInput.h>
#include <Tessera/Window/Window.h>

#include <algorithm>
#include <cmath>

namespace DelveCore {

namespace {

// An all-zero position means that no interface element lies in front, so the point belongs to the
// location.
bool IsClaimed(const tsr::ObjectZPosition& z) {
  return z.frame != 0 || z.screen != 0 || z.object != 0;
}

// In the ghost world the things to find show only through the spirit
// goggles: without them a click finds none of them.
void DropUnseenThings(const Location& location, Location::HitList& hits) {
  if (!location.IsModeOn(L"ghost") || location.IsModeOn(L"spiritgoggles"))
    return;
  // The remaining hits keep their order: Search, Drag, Inventory becomes just Drag.
  hits.erase(std::remove_if(hits.begin(), hits.end(),
                            [](const tsr::RefCounterPtr<LocObject>& object) {
                              return object->GetType() == e_LocObjectType_Search ||
                                     object->GetType() == e_LocObjectType_Inventory;
                            }),
             hits.end());
}

// Values within 0.00001 of zero count as zero, so rounding noise in a velocity has no direction.
int Sign(float value) {
  return value > 0.00001f ? 1 : value < -0.00001f ? -1 : 0;
}

} // namespace

float LocationScreen::FrontCenterX() const {
  return GetLevelProjection(GetFrontLevel()).GetWorldView().GetViewCenter().x;
}

void LocationScreen::OnMouseButtonDown(tsr::MouseInput& input, const tsr::MouseInputButtonEvent& event) {
  LocationInfoScreen::OnMouseButtonDown(input, event);
  if (event.GetButton() == tsr::e_MouseButton_Left)
    OnClick(event.GetHitTestInfo().GetMousePosition(), event.GetHitTestInfo().GetZPosition());
}

void LocationScreen::OnMouseButtonUp(tsr::MouseInput& input, const tsr::MouseInputButtonEvent& event) {
  LocationInfoScreen::OnMouseButtonUp(input, event);
  if (event.GetButton() == tsr::e_MouseButton_Left)
    OnRelease(event.GetHitTestInfo().GetMousePosition(), event.GetHitTestInfo().GetZPosition());
}

void LocationScreen::OnMouseMove(tsr::MouseInput& input, const tsr::MouseHitTestInfo& info) {
  LocationInfoScreen::OnMouseMove(input, info);
  LocationMouseover(info.GetMousePosition(), info.GetZPosition());
  // Moves without the left button only update the hover; they never scroll by dragging.
  if (input.IsMouseButtonDown(tsr::e_MouseButton_Left))
    DragScroll(info.GetMousePosition());
}

void LocationScreen::OnMouseLeave(tsr::MouseInput& input) {
  LocationInfoScreen::OnMouseLeave(input);
  // The release may happen outside the window, so the drag ends here, and a fast one may go on as
  // a kinetic scroll.
  CancelParallaxDrag();
  m_tooltip->HideTooltip();
}

void LocationScreen::OnTouchesBegan(tsr::TouchInput& input, const tsr::TouchInfoList& touches) {
  LocationInfoScreen::OnTouchesBegan(input, touches);
  if (touches.empty() || touches.front().GetTouchPhase() != tsr::e_TouchPhase_Began)
    return;
  const tsr::MouseHitTestInfo& info = touches.front().GetHitTestInfo();
  FollowTouchWithFlashlight(info);
  OnClick(info.GetMousePosition(), info.GetZPosition());
  // A touch has no hover before it, so the cursor and tooltip are worked out at the press itself.
  LocationMouseover(info.GetMousePosition(), info.GetZPosition());
}

void LocationScreen::OnTouchesMoved(tsr::TouchInput& input, const tsr::TouchInfoList& touches) {
  LocationInfoScreen::OnTouchesMoved(input, touches);
  if (touches.empty() || touches.front().GetTouchPhase() != tsr::e_TouchPhase_Moved)
    return;
  const tsr::MouseHitTestInfo& info = touches.front().GetHitTestInfo();
  FollowTouchWithFlashlight(info);
  LocationMouseover(info.GetMousePosition(), info.GetZPosition());
  DragScroll(info.GetMousePosition());
}

void LocationScreen::FollowTouchWithFlashlight(const tsr::MouseHitTestInfo& info) {
  if (IsClaimed(info.GetZPosition()))
    return;
  if (LocationNightDrawer* drawer = GetNightDrawer())
    drawer->SetTouchFlashlightPosition(info.GetMousePosition());
}

void LocationScreen::OnTouchesEnded(tsr::TouchInput& input, const tsr::TouchInfoList& touches) {
  LocationInfoScreen::OnTouchesEnded(input, touches);
  // The ended touch is looked for in the whole list, not just at its front.
  if (const tsr::TouchInfo* ended = tsr::FirstTouchInPhase(touches, tsr::e_TouchPhase_Ended))
    OnRelease(ended->GetHitTestInfo().GetMousePosition(), ended->GetHitTestInfo().GetZPosition());
}

void LocationScreen::OnAccelerate(tsr::AccelerometerInput& /*input*/, const tsr::AccelerationData& data) {
  const float x = data.GetX(true);
  // Tilt within the backlash gives no scrolling; beyond it the full tilt counts. With a backlash
  // of 0.1 and a multiplier of 2, 0.05 gives 0 and -0.3 gives -0.6. Scroll uses the value on each
  // call until the next reading replaces it.
  m_accelerometerSpeed =
      std::fabs(x) <= m_parameters.accelerometerBacklash ? 0.0f : x * m_parameters.accelerometerSpeedMult;
}

void LocationScreen::OnClick(const tsr::PointT<int>& point, const tsr::ObjectZPosition& zPosition) {
  const bool claimed = IsClaimed(zPosition);
  m_pressTaken = !claimed && !m_dragSentryActive;
  if (!m_pressTaken)
    return;
  // A press during a glide only stops it; the flag makes the matching release click nothing. This
  // comes before the play check, so a glide can be stopped while play is blocked.
  if (m_kineticRunning) {
    m_kineticRunning = false;
    m_suppressClickUp = true;
  }
  if (IsPlayBlocked())
    return;
  Location::HitList hits;
  m_location->HitTest(point, point, hits, e_HitTestReason_Pointer);
  DropUnseenThings(*m_location, hits);
  if (!hits.empty()) {
    if (LocObject* taken = m_location->ClickDown(point, hits)) {
      m_clickOvercast->Reset();
      LocDrag* drag = dynamic_cast<LocDrag*>(taken);
      // Read before the sentry is created, because its constructor calls DragStart.
      const bool wasDragging = drag && drag->IsDragging();
      if (drag && !m_dragSentryActive) {
        m_dragSentry.reset(new LocationScreenDragSentry(*this, point, *drag));
        m_dragSentryActive = true;
      }
      if (!wasDragging)
        return; // the drag object takes the press
    }
  }
  // This only arms a scroll drag; DragScroll starts it once the pointer has moved far enough. The
  // centre at the press is kept because the drag is measured from it.
  if (IsWithParallax() && m_userScrolling) {
    m_parallaxDrag = false;
    m_dragStart = point;
    m_dragStartCenter = FrontCenterX();
  }
}

void LocationScreen::OnRelease(const tsr::PointT<int>& point, const tsr::ObjectZPosition& zPosition) {
  // Read before CancelParallaxDrag clears it: the release that ends a scroll must not click what
  // lies under the pointer.
  const bool wasDragging = m_parallaxDrag;
  CancelParallaxDrag();
  if (wasDragging) {
    m_clickOvercast->Reset();
    return;
  }
  // A release after a press the interface took (a puzzle piece dragged over
  // a door) clicks nothing here.
  const bool pressTaken = m_pressTaken;
  m_pressTaken = false;
  if (!pressTaken || m_dragSentryActive || IsClaimed(zPosition) || IsPlayBlocked())
    return;
  Location::HitList hits;
  m_location->HitTest(point, point, hits, e_HitTestReason_Pointer);
  DropUnseenThings(*m_location, hits);
  // Used up by one release, so the next click works again.
  if (m_suppressClickUp) {
    m_suppressClickUp = false;
    return;
  }
  if (m_location->ClickUp(point, hits))
    m_clickOvercast->Reset();
}

// Called from inside the sentry's own EndDrag, so the sentry is moved aside rather than deleted.
// The move deletes any sentry that ended earlier and is still held there.
void LocationScreen::OnDragSentryOver(LocationScreenDragSentry& sentry) {
  if (m_dragSentry.get() != &sentry)
    return;
  m_dragSentryActive = false;
  m_endedDragSentry = std::move(m_dragSentry);
}

// Uses the same hit test and filter as OnClick, but only asks whether a drag object can be taken,
// so nothing is picked up.
bool LocationScreen::IsTakenByPress(const tsr::PointT<int>& point) {
  if (m_dragSentryActive || IsPlayBlocked())
    return false;
  Location::HitList hits;
  m_location->HitTest(point, point, hits, e_HitTestReason_Pointer);
  DropUnseenThings(*m_location, hits);
  for (const tsr::RefCounterPtr<LocObject>& hit : hits) {
    LocObjectPointerInput* input = hit->QueryObjectPointerInput();
    if (hit->GetType() == e_LocObjectType_Drag && input && input->CanBeTaken())
      return true;
  }
  return false;
}

void LocationScreen::LocationMouseover(const tsr::PointT<int>& point, const tsr::ObjectZPosition& zPosition) {
  // Cleared first, so a claimed point or one that hits nothing leaves no cursor name behind.
  m_cursorName.clear();
  if (IsClaimed(zPosition)) {
    m_tooltip->HideTooltip();
    return;
  }
  Location::HitList hits;
  if (!m_location->HitTest(point, point, hits, e_HitTestReason_Pointer)) {
    m_tooltip->HideTooltip();
    return;
  }
  m_location->Mouseover(point, hits);
  std::wstring tooltip;
  m_location->GetCursor(point, hits, m_cursorName, tooltip);
  m_tooltip->ShowTooltip(tooltip);
}

// A negative start x means that no press has armed a drag.
void LocationScreen::DragScroll(const tsr::PointT<int>& point) {
  if (m_dragSentryActive || !IsWithParallax() || m_dragStart.x < 0)
    return;
  const float now = Now();
  if (!m_parallaxDrag) {
    // Only horizontal movement counts, since the drag scrolls the view sideways.
    if (std::abs(m_dragStart.x - point.x) < m_parameters.dragDetectShift)
      return;
    m_parallaxDrag = true;
    m_sampleA = m_dragStart;
    m_sampleB = point;
    m_timeA = now;
  }
  // The centre is worked out from the press, not from the last move, so errors don't add up. With
  // a start centre of 500 and a press at x 300, a pointer at 260 gives 540: the picture follows
  // the pointer.
  SetViewCenter(GetFrontLevel(), m_dragStartCenter + static_cast<float>(m_dragStart.x - point.x),
                e_ViewChangeSpeed_Immediate);
  const int newMove = Sign(static_cast<float>(point.x - m_sampleB.x));
  const int oldMove = Sign(static_cast<float>(m_sampleB.x - m_sampleA.x));
  // On a reversal the measurement restarts, so the release speed reflects the last direction only.
  // With A at 100 and B at 150, a move to 140 gives signs -1 and 1, and A becomes 140.
  if (newMove * oldMove < 0) {
    m_sampleA = point;
    m_timeA = now;
  }
  m_sampleB = point;
  m_timeB = now;
}

// Ends a drag and turns it into a glide if the pointer was still moving shortly before. The time
// check also prevents a division by zero. Moving 60 pixels in 0.2 seconds with a divider of 2
// gives a velocity of 150, positive to the right.
void LocationScreen::CancelParallaxDrag() {
  if (m_parallaxDrag && m_timeB - m_timeA > 0.0f && m_sampleB.x != m_sampleA.x &&
      Now() - m_timeB < m_parameters.kineticStartMaxDelay) {
    m_suppressClickUp = false;
    m_kineticRunning = true;
    m_kineticVelocity = static_cast<float>(m_sampleB.x - m_sampleA.x) / (m_timeB - m_timeA) /
                        m_parameters.kineticSpeedDivider;
  }
  m_parallaxDrag = false;
  m_dragStart = tsr::PointT<int>(-1, -1);
}

void LocationScreen::EnableUserParallaxScrolling(bool enable) {
  m_userScrolling = enable;
  if (!enable)
    CancelParallaxDrag();
}

// Returns true for each step the glide uses, including the one that stops it, so Scroll does
// nothing else then. With velocity 100, deceleration 200 and dt 0.1, the velocity falls to 80 and
// the centre moves 8 to the left.
bool LocationScreen::KineticScroll(float dt) {
  if (!m_kineticRunning)
    return false;
  const int sign = Sign(m_kineticVelocity);
  const float velocity = m_kineticVelocity - static_cast<float>(sign) * m_parameters.kineticDeceleration * dt;
  m_kineticVelocity = velocity;
  // The deceleration has reached or passed zero; going on would push the view backwards.
  if (Sign(velocity) != sign) {
    m_kineticRunning = false;
    return true;
  }
  const bool moved =
      SetViewCenter(GetFrontLevel(), FrontCenterX() - velocity * dt, e_ViewChangeSpeed_Immediate);
  // A step too small to move anything does not count as reaching the edge.
  if (!moved && std::fabs(velocity * dt) > 0.00001f)
    m_kineticRunning = false; // the edge is reached
  return true;
}

bool LocationScreen::CheckScrollArea(const tsr::PointT<int>& point, float& direction, float& speed,
                                     bool& changeCursor) const {
  direction = static_cast<float>(
      m_parameters.CheckScrollArea(point, GetWindow().GetVideoMode().GetWidth(), speed, changeCursor));
  return direction != 0.0f;
}

// Sources are tried in order: a running glide, the arrow keys, the scroll bands, then tilt. The
// result and the direction tell whether the view moved here; a glide reports false and 0.
bool LocationScreen::Scroll(float dt, float& direction, bool& changeCursor) {
  direction = 0.0f;
  if (!IsWithParallax() || m_parallaxDrag || (m_parameters.kineticEnabled && KineticScroll(dt)))
    return false;
  float speed = m_parameters.scrollSpeedFront;
  changeCursor = true;
  tsr::Window& window = GetWindow();
  if (window.GetKeyboardInput().IsKeyDown(tsr::e_Key_Left))
    direction = -1.0f;
  else if (window.GetKeyboardInput().IsKeyDown(tsr::e_Key_Right))
    direction = 1.0f;
  tsr::MouseInput& mouse = window.GetMouseInput();
  const tsr::PointT<int> pointer = mouse.GetMousePosition();
  // The order matters: the location is hit-tested only when the pointer is in a band. By then
  // CheckScrollArea may have changed direction, speed and cursor flag, so all three are set back
  // below.
  if (direction == 0.0f && mouse.IsMouseInside() && !IsClaimed(mouse.HitTest(pointer)) &&
      CheckScrollArea(pointer, direction, speed, changeCursor) && IsTakenByPress(pointer)) {
    // The band would slide the object away before the press reaches it.
    direction = 0.0f;
    speed = m_parameters.scrollSpeedFront;
    changeCursor = true;
  }
  // Tilt gives a signed fraction or multiple rather than just -1 or 1, so it also scales the
  // speed.
  if (direction == 0.0f)
    direction = m_accelerometerSpeed;
  if (direction != 0.0f) {
    // At the edge nothing moves, and the caller sees a direction of 0.
    if (!SetViewCenter(GetFrontLevel(), FrontCenterX() + dt * speed * direction, e_ViewChangeSpeed_Immediate))
      direction = 0.0f;
    // If a press is armed but not yet dragging, its start centre follows this scroll; otherwise
    // the drag would jump back to the old view.
    m_dragStartCenter = FrontCenterX();
    // The pointer stayed still but the picture moved under it, so a move is sent to refresh what
    // depends on the pointer's place.
    mouse.FireMouseMove(pointer);
  }
  return direction != 0.0f;
}

} // namespace DelveCore
