/*
 * Lets the pointer pull two scenery objects together and finishes once they are near enough. The
 * constructor listens to the mouse and touch input of the current location screen and collects the
 * halves. A press picks one half and records where both stand, moves shift the two images by
 * opposite amounts, and a release or cancel ends the drag. Each shift is computed from the
 * positions recorded at the press, so steps do not add up errors. The held screen doubles as the
 * finished flag, which Cancel clears.
 */
#include <DelveCore/Game/GameScriptAmuletJoiner.h>

#include <DelveCore/Game/GameRunner.h>
#include <DelveCore/Game/GameScreen.h>
#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/LocObjectDesign.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Game/GameSound.h>

#include <cmath>

namespace DelveCore {

namespace {

const wchar_t* const c_Halves[] = {L"halfofamuletright", L"halfofamuletleft"};

bool IsHalf(const LocObject& object) {
  const std::wstring name = object.Design().GetReferenceName(false);
  return name == c_Halves[0] || name == c_Halves[1];
}

// Values within 0.00001 of zero count as zero, so rounding noise in an offset picks neither an
// axis nor a direction.
int Sign(float v) {
  return v < -0.00001f ? -1 : (v > 0.00001f ? 1 : 0);
}

// Reads the image without a null test; the constructor collects only halves that have one.
tsr::PointT<float> Translation(const LocObject& half) {
  return half.GetImage()->Placement().GetTranslation();
}

// The design's corner plus the image's placement, translation included.
tsr::PointT<float> Position(const LocObject& half) {
  const tsr::RectT<float> design = half.Design().GetPosition();
  return tsr::PointT<float>(design.left, design.top) + half.GetImage()->Placement().GetPosition(true);
}

} // namespace

CustomActionAmuletJoiner::CustomActionAmuletJoiner(GameRunner& runner) : m_runner(runner) {
  m_screen = runner.GetCurrentLocationScreen();
  if (!m_screen)
    return;
  m_screen->GetMouseInput().AddSink(*this);
  m_screen->GetTouchInput().AddSink(*this);
  std::vector<tsr::RefCounterPtr<LocObject>> objects;
  m_screen->GetLocation().GetObjects(objects);
  for (const tsr::RefCounterPtr<LocObject>& object : objects)
    if (IsHalf(*object) && object->GetImage())
      m_halves.push_back(object);
  // With any other number the sinks added above come off again and the action is finished from the
  // start. An unfinished action therefore has both m_halves[0] and m_halves[1], which the press
  // handler relies on.
  if (m_halves.size() != 2)
    Cancel();
}

CustomActionAmuletJoiner::~CustomActionAmuletJoiner() {
  Cancel();
}

// Can run repeatedly: the first call nulls m_screen, so the destructor's call does not remove the
// sinks again. The grabbed and other pointers are plain pointers to objects held by m_halves, so
// they are reset along with it.
void CustomActionAmuletJoiner::Cancel() {
  if (m_screen) {
    m_screen->GetMouseInput().RemoveSink(*this);
    m_screen->GetTouchInput().RemoveSink(*this);
  }
  m_screen = nullptr;
  m_grabbed = nullptr;
  m_other = nullptr;
  m_halves.clear();
}

tsr::PointT<float> CustomActionAmuletJoiner::ToWorld(const tsr::PointT<int>& point) const {
  return m_screen->GetLocation().GetCoordConv(*m_grabbed).WindowToWorld(point);
}

void CustomActionAmuletJoiner::SendSound(const char* event, int kind) const {
  m_runner.GetGameScreen().GetSound().SonoEngine().SonoEvent(event, kind);
}

void CustomActionAmuletJoiner::OnPointerPress(const tsr::MouseHitTestInfo& info) {
  if (IsFinished())
    return;
  const tsr::PointT<int>& point = info.GetMousePosition();
  Location::HitList hits;
  m_screen->GetLocation().HitTest(point, point, hits, e_HitTestReason_Pointer);
  for (const tsr::RefCounterPtr<LocObject>& hit : hits) {
    if (hit != m_halves[0] && hit != m_halves[1])
      continue;
    // Has to be set before ToWorld is called, which converts with the coordinates of the grabbed
    // half.
    m_grabbed = hit.Get();
    m_other = (hit == m_halves[0] ? m_halves[1] : m_halves[0]).Get();
    m_grabPoint = ToWorld(point);
    m_grabbedStart = Translation(*m_grabbed);
    m_otherStart = Translation(*m_other);
    m_offset = Position(*m_other) - Position(*m_grabbed);
    m_moving = false;
    return;
  }
}

void CustomActionAmuletJoiner::OnPointerMove(const tsr::MouseHitTestInfo& info) {
  // The null test comes first because JoinIfClose reads both halves. Halves that are already close
  // enough join on the first move, without being shifted.
  if (!m_grabbed || JoinIfClose())
    return;
  const tsr::PointT<float> pointer = ToWorld(info.GetMousePosition()) - m_grabPoint;
  // The halves move along the line between them; the pointer counts only
  // along its main axis (horizontal, or vertical for halves above one
  // another) and only towards the other half.
  const bool horizontal = Sign(m_offset.x) != 0;
  const float along = horizontal ? pointer.x : pointer.y;
  const float offsetAlong = horizontal ? m_offset.x : m_offset.y;
  const float offsetAcross = horizontal ? m_offset.y : m_offset.x;
  float step = Sign(along) == Sign(offsetAlong) ? along : 0.0f;
  // Both halves move, so they meet half way; a fast pointer stops there
  // instead of carrying them past each other, where they could never join.
  if (std::fabs(step) > std::fabs(offsetAlong) / 2)
    step = offsetAlong / 2;
  // Keeps the shift on the connecting line. With an offset of (100, 40) and a pointer 30 to the
  // right, step is 30 and cross is 40 * 30 / 100 = 12, so the halves move by (30, 12) and (-30,
  // -12) and a gap of (40, 16) remains. A pointer at 80 is cut to a step of 50, where they meet.
  const float cross = offsetAlong != 0.0f ? offsetAcross * step / offsetAlong : 0.0f;
  const tsr::PointT<float> delta =
      horizontal ? tsr::PointT<float>(step, cross) : tsr::PointT<float>(cross, step);
  // Never back: only a step beyond the furthest point reached moves.
  const tsr::PointT<float> moved = Translation(*m_grabbed) - m_grabbedStart;
  // With an offset of 100 and 30 already covered, a pointer at 20 gives 20 - 30 = -10, the wrong
  // sign, so nothing moves. The distance covered is counted from the current press; shifts of
  // earlier drags stay in the images.
  if (Sign(step - (horizontal ? moved.x : moved.y)) != Sign(offsetAlong))
    return;
  // The sound starts with the first real shift, not with the press, so a mere click stays silent.
  if (!m_moving) {
    SendSound("amulett_move", 5);
    m_moving = true;
  }
  m_grabbed->GetImage()->Placement().SetTranslation(m_grabbedStart + delta);
  m_other->GetImage()->Placement().SetTranslation(m_otherStart - delta);
  JoinIfClose();
}

// Measures the current positions, not m_offset, which stays as it was at the press. A gap of
// exactly c_JoinDistance does not join yet.
bool CustomActionAmuletJoiner::JoinIfClose() {
  const tsr::PointT<float> gap = Position(*m_other) - Position(*m_grabbed);
  if (std::sqrt(gap.x * gap.x + gap.y * gap.y) >= c_JoinDistance)
    return false;
  // Cancel sends no sound, so the moving sound has to be ended here.
  StopDrag();
  Cancel();
  return true;
}

// Several events can end the same drag; clearing m_moving with the first keeps the stop sound from
// being sent again.
void CustomActionAmuletJoiner::StopDrag() {
  if (m_moving)
    SendSound("stop_amulett_move", 6);
  m_moving = false;
  m_grabbed = nullptr;
  m_other = nullptr;
}

void CustomActionAmuletJoiner::OnPointerRelease(const tsr::MouseHitTestInfo& /*info*/) {
  StopDrag();
}

void CustomActionAmuletJoiner::OnPointerCancel(e_CancelCause /*cause*/) {
  StopDrag();
}

void CustomActionAmuletJoiner::OnMouseButtonUp(tsr::MouseInput& /*input*/,
                                               const tsr::MouseInputButtonEvent& /*event*/) {
  StopDrag();
}

} // namespace DelveCore
