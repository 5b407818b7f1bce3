/*
 * Turns mouse, touch and screen events into a button state, and signals state changes, clicks and
 * long presses to its sinks. A hit test claims points on the mask with the button's z position,
 * and later events are matched against that position. Mouse and touch share OnClickBegin and
 * OnClickEnd, with m_pressBegan linking a press to its release. State changes pass through
 * UpdateButtonState, which sets the animation's state, raises the event and then adjusts the
 * sound.
 */
#include <Tessera/Game/Objects/TButtonCore.h>

#include <Tessera/Game/CursorManager.h>
#include <Tessera/Game/Objects/TSonoSound.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Game/TControl.h>
#include <Tessera/Game/TObject.h>

#include <cmath>

namespace tsr::impl {

TButtonCore::TButtonCore(Screen& screen, RefCounter& owner, EventSourceT<MouseInputEventSink>& mouseSource,
                         EventSourceT<TouchInputEventSink>& touchSource, const std::wstring& objectName,
                         const std::wstring& objectTypeName, TButtonTheme& theme, TControlMask& mask)
    : m_screen(screen), m_owner(owner), m_control(dynamic_cast<TControl*>(&owner)),
      m_mouseSource(mouseSource), m_touchSource(touchSource),
      m_names(new MouseHitTestNames(objectName, objectTypeName)),
      m_animation(new TButtonAnimation(screen.GetRenderer(), theme)), m_mask(&mask) {
  m_screen.GetEvents().AddSink(*this);
  m_mouseSource.AddSink(*this);
  m_touchSource.AddSink(*this);
}

TButtonCore::~TButtonCore() {
  // The screen can be gone before its controls are, so its events are touched only while the
  // control reports it alive. Without a control the screen must still exist here.
  if (!m_control || m_control->ScreenAlive())
    m_screen.GetEvents().RemoveSink(*this);
  m_mouseSource.RemoveSink(*this);
  m_touchSource.RemoveSink(*this);
}

RectPlacement& TButtonCore::Placement() {
  // The caller may move the button through the returned reference, so the recorded hit area is
  // dropped first and stays so until the next Render.
  if (m_control)
    m_control->ClearHitArea();
  return m_animation->Placement();
}

void TButtonCore::SetMask(TControlMask& mask) {
  m_mask = &mask;
  if (m_control)
    m_control->ClearHitArea();
}

void TButtonCore::SetSounds(TSonoSound* mouseOver, TSonoSound* pressed) {
  m_mouseOverSound = mouseOver;
  m_pressedSound = pressed;
}

void TButtonCore::PlaySound(TSonoSound* sound, bool play) {
  if (!sound)
    return;
  if (play)
    sound->PlaySound(true);
  else
    sound->StopSound();
}

void TButtonCore::CalcScene() {
  m_animation->Animate(m_screen.GetClock().GetTimeDelta());
  const e_TButtonState state = m_animation->GetActiveState();
  if (state == e_TButtonState_MouseOver)
    m_screen.GetCursorManager().SetCursor(e_Cursor_Animated);
  // The time is set back before the signal, so a button held down raises the event again about
  // every half second. A depressed button is left out, since its Pressed state doesn't depend on
  // being held.
  if (state == e_TButtonState_Pressed && !m_depressed && m_animation->GetTimeInState() > 0.5f) {
    m_animation->SetTimeInState(0.0f);
    Signal(&TButtonCoreEventSink::OnButtonCoreLongPress, *this);
  }
}

void TButtonCore::Render(bool invisible) {
  m_animation->Render(invisible);
  // This follows the animation's Render, which brings the z position up to date for the frame
  // stored with the area.
  RecordHitArea();
  if (m_mouseOverSound)
    m_mouseOverSound->Render();
  if (m_pressedSound)
    m_pressedSound->Render();
}

namespace {

// Whole local units, rounded down so that points just left of or above the
// mask stay outside it; the tolerance absorbs the rounding error of the
// window-to-world conversion.
int LocalCoordinate(float value) {
  // For -0.3 the result is -1, where a plain cast would give 0 and count the point as inside. A
  // value of 4.9995 becomes 5 through the tolerance.
  return static_cast<int>(std::floor(value + 1.0f / 1024.0f));
}

} // namespace

// The mask's bounds at the drawn place, one unit wider on every side than
// the points HitTest can accept.
void TButtonCore::RecordHitArea() {
  if (!m_control)
    return;
  // The placement is read from the animation directly, because this class's own non-const
  // Placement would clear the hit area.
  const RectPlacement& placement = static_cast<const TButtonAnimation&>(*m_animation).Placement();
  const PointT<float> topLeft = placement.GetTopLeft(static_cast<float>(m_mask->GetWidth()),
                                                     static_cast<float>(m_mask->GetHeight()), true);
  const RectT<int> bounds = m_mask->GetHitBounds();
  // With the mask at x = 100 and bounds from 0 to 40, the area runs from 99 to 141.
  m_control->SetHitArea(RectT<float>(topLeft.x + static_cast<float>(bounds.left) - 1.0f,
                                     topLeft.y + static_cast<float>(bounds.top) - 1.0f,
                                     topLeft.x + static_cast<float>(bounds.right) + 1.0f,
                                     topLeft.y + static_cast<float>(bounds.bottom) + 1.0f),
                        GetZPosition().frame);
}

namespace {

bool MaskHolds(const TButtonCore& button, const PointT<float>& world) {
  const TControlMask& mask = button.GetMask();
  // The top left corner is worked out with the mask's size, not the picture's, and in its censored
  // form, just as in RecordHitArea.
  const PointT<float> topLeft = button.Placement().GetTopLeft(static_cast<float>(mask.GetWidth()),
                                                              static_cast<float>(mask.GetHeight()), true);
  return mask.HitTest(LocalCoordinate(world.x - topLeft.x), LocalCoordinate(world.y - topLeft.y));
}

} // namespace

bool TButtonCore::HitTest(const PointT<int>& windowPoint) const {
  return MaskHolds(*this, m_screen.GetCoordConv().WindowToWorld(windowPoint));
}

void TButtonCore::SetGrayed(bool grayed) {
  // An unchanged flag returns early and saves the new hit test that UpdateButtonState would make.
  if (m_grayed == grayed)
    return;
  m_grayed = grayed;
  UpdateButtonState();
}

void TButtonCore::SetDepressed(bool depressed) {
  if (m_depressed == depressed)
    return;
  m_depressed = depressed;
  UpdateButtonState();
}

void TButtonCore::SetMouseOver(bool forced) {
  if (m_mouseOverForced == forced)
    return;
  m_mouseOverForced = forced;
  UpdateButtonState();
}

void TButtonCore::Dissapear() {
  m_disappeared = true;
  UpdateButtonState();
}

// The order of the tests is the order of precedence. A depressed button shows MouseOver while the
// pointer rests on it and Pressed again once it is elsewhere. A z position of all zeros counts as
// no hit.
e_TButtonState TButtonCore::FindButtonState(const ObjectZPosition& z) const {
  if (m_disappeared)
    return e_TButtonState_Disappeared;
  if (m_grayed)
    return e_TButtonState_Grayed;
  if (z != ObjectZPosition(0, 0, 0) && IsOwnHit(z)) {
    Window& window = m_screen.GetWindow();
    // This asks the devices and not m_pressBegan, so a pointer pressed elsewhere and dragged onto
    // the button shows Pressed, although its release won't count as a click.
    const bool held =
        window.GetMouseInput().IsMouseButtonDown(e_MouseButton_Left) || window.GetTouchInput().IsTouchDown();
    return held ? e_TButtonState_Pressed : e_TButtonState_MouseOver;
  }
  if (m_depressed)
    return e_TButtonState_Pressed;
  if (m_mouseOverForced)
    return e_TButtonState_ForcedMouseOver;
  return e_TButtonState_Normal;
}

// For cases where the pointer has left or the screen stops, so no hit is looked up and the result
// is never MouseOver.
e_TButtonState TButtonCore::FindButtonStateOnLeave() const {
  if (m_disappeared)
    return e_TButtonState_Disappeared;
  if (m_grayed)
    return e_TButtonState_Grayed;
  if (m_depressed)
    return e_TButtonState_Pressed;
  return e_TButtonState_Normal;
}

void TButtonCore::UpdateButtonState() {
  MouseInput& mouse = m_screen.GetWindow().GetMouseInput();
  // Flag changes come without an input event, so the hit is found again from the current mouse
  // position.
  UpdateButtonState(mouse.HitTest(mouse.GetMousePosition()));
}

void TButtonCore::UpdateButtonState(e_TButtonState state) {
  // Events and sounds follow real changes only; repeated mouse moves within the button end here.
  if (state == m_animation->GetActiveState())
    return;
  m_animation->SetActiveState(state);
  Signal(&TButtonCoreEventSink::OnButtonCoreStateChanged, *this, state);
  // The state is read again because a handler of the signal may have changed it. Any state but
  // MouseOver stops the sound.
  PlaySound(m_mouseOverSound.Get(), m_animation->GetActiveState() == e_TButtonState_MouseOver);
}

void TButtonCore::OnClickBegin(const MouseHitTestInfo& info) {
  // Any mouse button can begin a press, but a right press over the button gives MouseOver and so
  // doesn't start the pressed sound.
  m_pressBegan = IsOwnHit(info.GetZPosition());
  UpdateButtonState(info.GetZPosition());
  if (m_pressBegan)
    PlaySound(m_pressedSound.Get(), m_animation->GetActiveState() == e_TButtonState_Pressed);
}

void TButtonCore::OnClickEnd(const MouseHitTestInfo& info, e_MouseButton button) {
  if (m_disappeared)
    return;
  // The flag is cleared before handlers run, and a click needs both press and release on this
  // button. Pressing here and releasing outside only updates the state.
  const bool pressBegan = m_pressBegan;
  m_pressBegan = false;
  if (!IsOwnHit(info.GetZPosition()) || !pressBegan) {
    UpdateButtonState(info.GetZPosition());
    return;
  }
  // Owner and its container outlive the signal even when a handler lets
  // them go.
  const RefCounterPtr<RefCounter> owner(&m_owner);
  RefCounterPtr<TObject> parent;
  if (const auto* object = dynamic_cast<const TObject*>(&m_owner))
    parent = dynamic_cast<TObject*>(object->GetParent());
  Signal(&TButtonCoreEventSink::OnButtonCoreClickEx, *this, button);
  // The state is settled after the signal, so it takes in what the handlers did, such as graying
  // the button.
  UpdateButtonState(info.GetZPosition());
}

void TButtonCore::OnMouseButtonDown(MouseInput& /*input*/, const MouseInputButtonEvent& event) {
  OnClickBegin(event.GetHitTestInfo());
}

void TButtonCore::OnMouseButtonUp(MouseInput& /*input*/, const MouseInputButtonEvent& event) {
  OnClickEnd(event.GetHitTestInfo(), event.GetButton());
}

void TButtonCore::OnMouseMove(MouseInput& /*input*/, const MouseHitTestInfo& info) {
  UpdateButtonState(info.GetZPosition());
}

void TButtonCore::OnMouseLeave(MouseInput& /*input*/) {
  UpdateButtonState(FindButtonStateOnLeave());
}

// Mouse and touch hit tests both come here. A null info is ignored, and a point off the mask
// leaves the info untouched.
void TButtonCore::ClaimHit(MouseHitTestInfo* info) const {
  if (!info)
    return;
  // Asked by the screen's hit index, the point is in the world already.
  PointT<float> world;
  const bool hit = m_screen.GetControlHitIndex().GetHitPoint(info, world) ? MaskHolds(*this, world)
                                                                          : HitTest(info->GetMousePosition());
  if (hit)
    info->SetHitTest(GetZPosition(), *m_names);
}

void TButtonCore::OnMouseHitTest(MouseInput& /*input*/, MouseHitTestInfo* info) {
  ClaimHit(info);
}

void TButtonCore::OnTouchHitTest(TouchInput& /*input*/, MouseHitTestInfo* info) {
  ClaimHit(info);
}

void TButtonCore::OnTouchesBegan(TouchInput& /*input*/, const TouchInfoList& touches) {
  // Only the first touch in the list drives the button; further fingers are ignored, here and in
  // the two methods below.
  if (!touches.empty() && touches.front().GetTouchPhase() == e_TouchPhase_Began)
    OnClickBegin(touches.front().GetHitTestInfo());
}

void TButtonCore::OnTouchesMoved(TouchInput& /*input*/, const TouchInfoList& touches) {
  if (!touches.empty() && touches.front().GetTouchPhase() == e_TouchPhase_Moved)
    UpdateButtonState(touches.front().GetHitTestInfo().GetZPosition());
}

void TButtonCore::OnTouchesEnded(TouchInput& /*input*/, const TouchInfoList& touches) {
  // A finished touch counts as a left click.
  if (!touches.empty() && touches.front().GetTouchPhase() == e_TouchPhase_Ended)
    OnClickEnd(touches.front().GetHitTestInfo(), e_MouseButton_Left);
}

void TButtonCore::OnQuitScreenLoop(Screen& /*screen*/) {
  // The press is forgotten, so a release that arrives later can't complete a click begun before
  // the loop ended.
  m_pressBegan = false;
  UpdateButtonState(FindButtonStateOnLeave());
}

void TButtonCore::OnScreenDeactivate(Screen& /*screen*/) {
  // As when the loop quits, a press begun before the deactivation must not turn into a click
  // afterwards.
  m_pressBegan = false;
  UpdateButtonState(FindButtonStateOnLeave());
}

} // namespace tsr::impl
