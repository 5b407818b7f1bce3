/*
 * Implements a slider whose value runs from 0 to 1, with a knob that can be dragged by mouse or
 * touch along a horizontal or vertical track. Both kinds of input end up in PressAt, MoveAt and
 * ReleaseAt, which share the drag state and rely on HitTest to tell the knob from the track. A
 * drag changes m_value through SetValue, which signals the sinks; CalcScene then places the knob
 * from that value before Render draws it.
 */
#include <Tessera/Game/Objects/TSlider.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Game/Objects/TButtonLoaders.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Game/TObjectRegistry.h>

#include <algorithm>
#include <cmath>

namespace tsr {

const wchar_t* const c_Xml_TSliderOrientation = L"Orientation";

namespace {

const wchar_t* const c_Xml_TObjectWidth = L"Width{os}";
const wchar_t* const c_Xml_TObjectHeight = L"Height{os}";
const wchar_t* const c_Horizontal = L"horizontal";

} // namespace

namespace impl {

void LoadSliderSize(const SettingsNode& node, float& width, float& height) {
  width = node.Get(c_Xml_TObjectWidth, 0.0f);
  height = node.Get(c_Xml_TObjectHeight, 0.0f);
}

} // namespace impl

TSlider::TSlider(Screen& screen, SettingsNode& node) : TControl(screen, node) {
  impl::LoadSliderSize(node, m_width, m_height);
  LoadRectPlacement(node, Placement());
  const int priority = node.Get(impl::c_Xml_TObjectTexturePriority, screen.GetTexturePriority());
  RefCounterPtr<impl::TButtonTheme> theme;
  impl::LoadButtonTheme(screen, node, L"", theme, priority);
  m_knob = new impl::TButtonAnimation(screen.GetRenderer(), *theme);
  const Texture& standard = theme->GetStandardImage();
  impl::LoadButtonMask(node, standard.GetUserWidth(), standard.GetUserHeight(), m_knobMask);
  // The slider acts as position censor for its own placement and for the knob's, so the destructor
  // has to detach it from both.
  Placement().SetPositionCensor(AsPositionCensor());
  m_knob->Placement().SetPositionCensor(AsPositionCensor());
  // A missing orientation means horizontal; any other text than "horizontal" makes the slider
  // vertical.
  m_horizontal = node.GetString(c_Xml_TSliderOrientation, c_Horizontal) == c_Horizontal;
}

TSlider::~TSlider() {
  Placement().SetPositionCensor(nullptr);
  m_knob->Placement().SetPositionCensor(nullptr);
}

TObject* TSlider::Clone() const {
  return new TSlider(GetScreen(), GetObjectNode());
}

RectT<float> TSlider::GetPlacementRect(bool censored) const {
  return Placement().GetRect(m_width, m_height, censored);
}

void TSlider::SetValue(float value) {
  // NaN would get through the clamp as a bogus value and never compare equal to m_value, so it is
  // dropped first.
  if (std::isnan(value))
    return;
  value = std::max(std::min(value, 1.0f), 0.0f);
  // Sinks hear about real changes only, after clamping: 1.3 on a slider already at 1 signals
  // nothing.
  if (value == m_value)
    return;
  m_value = value;
  // Holds a reference during the signal, because a sink may release the last other one.
  const RefCounterPtr<TObject> self(this);
  Signal(&TSliderEventSink::OnSliderValueChange, *this);
}

void TSlider::SetGrayed(bool grayed) {
  // Without this test, SetGrayed(false) on an enabled slider would wipe out a pressed or
  // mouse-over look.
  if (grayed != IsGrayed())
    m_knob->SetActiveState(grayed ? e_TButtonState_Grayed : e_TButtonState_Normal);
}

// Knob area in slider coordinates, centred across the track and placed by value along it. On a
// horizontal track 200 wide with a mask 20 wide, value 0.25 gives left = 180 * 0.25 = 45 and right
// = 65.
RectT<float> TSlider::GetMaskRect() const {
  const float mw = static_cast<float>(m_knobMask->GetWidth());
  const float mh = static_cast<float>(m_knobMask->GetHeight());
  const float left = m_horizontal ? (m_width - mw) * m_value : (m_width - mw) * 0.5f;
  const float top = m_horizontal ? (m_height - mh) * 0.5f : (m_height - mh) * m_value;
  return RectT<float>(left, top, left + mw, top + mh);
}

PointT<float> TSlider::MousePoint2Client(const PointT<int>& windowPoint) const {
  const PointT<float> world = GetScreen().GetCoordConv().WindowToWorld(windowPoint);
  const PointT<float> corner = Placement().GetTopLeft(m_width, m_height, true);
  return PointT<float>(world.x - corner.x, world.y - corner.y);
}

// Returns 0 outside the slider, 1 on the track and 2 on the knob. Points inside the knob's
// rectangle that its mask rejects count as track.
int TSlider::HitTest(const PointT<int>& windowPoint) const {
  const PointT<float> local = MousePoint2Client(windowPoint);
  if (local.x < 0 || local.x > m_width || local.y < 0 || local.y > m_height)
    return 0;
  const RectT<float> knob = GetMaskRect();
  // The right and bottom edges are excluded so that the truncated mask coordinates stay within the
  // mask, 0 to 19 for a width of 20.
  if (!(knob.left <= local.x && local.x < knob.right && knob.top <= local.y && local.y < knob.bottom))
    return 1;
  return m_knobMask->HitTest(static_cast<int>(local.x - knob.left), static_cast<int>(local.y - knob.top)) ? 2
                                                                                                          : 1;
}

void TSlider::CalcScene() {
  const PointT<float> corner = Placement().GetTopLeft(m_width, m_height, true);
  const PointT<int> size = m_knob->GetSpriteSize();
  const float kw = static_cast<float>(size.x);
  const float kh = static_cast<float>(size.y);
  // Same formula as GetMaskRect, but in world coordinates and with the sprite's size in place of
  // the mask's.
  const PointT<float> position =
      m_horizontal ? PointT<float>(corner.x + (m_width - kw) * m_value, corner.y + (m_height - kh) * 0.5f)
                   : PointT<float>(corner.x + (m_width - kw) * 0.5f, corner.y + (m_height - kh) * m_value);
  m_knob->Placement().SetPosition(position);
  m_knob->Animate(GetScreen().GetClock().GetTimeDelta());
}

void TSlider::Render() {
  m_knob->Render(false);
  // ClaimHit reports the z position, so it is refreshed with each render.
  UpdateZPosition(GetScreen().GetRenderer());
}

void TSlider::PressAt(const PointT<int>& point) {
  // A press on the bare track does not move the knob or begin a drag.
  if (IsGrayed() || HitTest(point) != 2)
    return;
  m_dragging = true;
  // MoveAt measures from this value and point for the whole drag, so both stay fixed until the
  // next press.
  m_dragStartValue = m_value;
  m_dragStartPoint = MousePoint2Client(point);
  m_knob->SetActiveState(e_TButtonState_Pressed);
}

// A track no longer than the knob leaves the value alone.
void TSlider::MoveAt(const PointT<int>& point) {
  if (IsGrayed())
    return;
  // Outside a drag, a move just updates the mouse-over look.
  if (!m_dragging) {
    m_knob->SetActiveState(HitTest(point) == 2 ? e_TButtonState_MouseOver : e_TButtonState_Normal);
    return;
  }
  const PointT<float> local = MousePoint2Client(point);
  // The value covers the track length minus the knob, the distance the knob can really travel.
  const float range = m_horizontal ? m_width - static_cast<float>(m_knobMask->GetWidth())
                                   : m_height - static_cast<float>(m_knobMask->GetHeight());
  const float moved = m_horizontal ? local.x - m_dragStartPoint.x : local.y - m_dragStartPoint.y;
  m_knob->SetActiveState(e_TButtonState_Pressed);
  // Working from the drag start keeps the knob in step with the pointer after an overshoot. With a
  // range of 180 and a start value of 0.5, moving 135 gives 1.25, clamped to 1; coming back to 45
  // gives 0.75.
  if (range > 0.0f)
    SetValue(m_dragStartValue + moved / range);
}

void TSlider::ReleaseAt(const PointT<int>& point) {
  if (!m_dragging)
    return;
  m_dragging = false;
  // A slider grayed in mid-drag keeps its grayed look, but the drag still ends and is still
  // signalled.
  if (!IsGrayed())
    m_knob->SetActiveState(HitTest(point) == 2 ? e_TButtonState_MouseOver : e_TButtonState_Normal);
  const RefCounterPtr<TObject> self(this);
  Signal(&TSliderEventSink::OnSliderStopDragging, *this);
}

void TSlider::OnMouseButtonDown(MouseInput& input, const MouseInputButtonEvent& event) {
  if (event.GetButton() == e_MouseButton_Left)
    PressAt(input.GetMousePosition());
}

void TSlider::OnMouseButtonUp(MouseInput& /*input*/, const MouseInputButtonEvent& event) {
  if (event.GetButton() == e_MouseButton_Left)
    ReleaseAt(event.GetHitTestInfo().GetMousePosition());
}

void TSlider::OnMouseMove(MouseInput& input, const MouseHitTestInfo& /*info*/) {
  MoveAt(input.GetMousePosition());
}

void TSlider::OnMouseLeave(MouseInput& /*input*/) {
  // Changes the look alone. A drag in progress goes on, and the next MoveAt shows the knob pressed
  // again.
  if (!IsGrayed())
    m_knob->SetActiveState(e_TButtonState_Normal);
}

void TSlider::ClaimHit(MouseHitTestInfo* info) const {
  // The track claims the hit as well as the knob, although PressAt reacts to the knob alone.
  if (info && HitTest(info->GetMousePosition()) != 0)
    info->SetHitTest(GetZPosition(), GetObjectName(), c_TObjectTypeTSlider);
}

void TSlider::OnMouseHitTest(MouseInput& /*input*/, MouseHitTestInfo* info) {
  ClaimHit(info);
}

void TSlider::OnTouchHitTest(TouchInput& /*input*/, MouseHitTestInfo* info) {
  ClaimHit(info);
}

void TSlider::OnTouchesBegan(TouchInput& /*input*/, const TouchInfoList& touches) {
  // When several touches begin together, the first in the list is the one that can grab the knob.
  const auto began = std::find_if(touches.begin(), touches.end(), TouchInPhase(e_TouchPhase_Began));
  if (began != touches.end())
    PressAt(began->GetHitTestInfo().GetMousePosition());
}

void TSlider::OnTouchesMoved(TouchInput& /*input*/, const TouchInfoList& touches) {
  for (const TouchInfo& touch : touches) {
    if (touch.GetTouchPhase() == e_TouchPhase_Moved)
      MoveAt(touch.GetHitTestInfo().GetMousePosition());
  }
}

void TSlider::OnTouchesEnded(TouchInput& /*input*/, const TouchInfoList& touches) {
  const auto ended = std::find_if(touches.begin(), touches.end(), TouchInPhase(e_TouchPhase_Ended));
  if (ended != touches.end())
    ReleaseAt(ended->GetHitTestInfo().GetMousePosition());
}

void TSlider::OnTouchesCancelled(TouchInput& /*input*/, const TouchInfoList& /*touches*/) {
  if (!IsGrayed())
    m_knob->SetActiveState(e_TButtonState_Normal);
}

} // namespace tsr
