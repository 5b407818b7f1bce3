/*
 * Runs a brush through a list of objects as a small state machine stepped by CalcScene. ShowHint
 * or CheatShowObjects fills m_objects, and Start sends the brush to m_aboveHome; from there each
 * arrival picks the next step: ShowNextHint for an object, AnimateClean to paint it, then
 * m_aboveHome again and m_home, where the listener is called. The state lies in m_destination,
 * m_index, m_travelling, m_painting and m_hintTimer, which have to change together. Highlighted
 * images keep their old colours in m_hilighted until CancelHilight puts them back.
 */
#include <Mirewood/HintShow.h>

#include <Mirewood/HintShowPositionBinding.h>

#include <DelveCore/Level/DragDropHOCollector.h>
#include <DelveCore/Level/HOCollector.h>
#include <DelveCore/Location/LocDrag.h>
#include <DelveCore/Location/LocDrop.h>
#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocMultiPosObject.h>
#include <DelveCore/Location/LocObjectBinding.h>
#include <DelveCore/Location/LocSearch.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/LocationScreen/LocationNightDrawer.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Game/Objects/TPackedImage.h>
#include <Tessera/Game/Objects/TPanel.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/Objects/TSonoSound.h>
#include <Tessera/Game/Objects/TSpriteAni.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/SpriteAnimation.h>
#include <Tessera/Particles/ParticleEmitter.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace Mirewood {

namespace {

const wchar_t* const c_Xml_ParallaxScrollSpeed = L"Properties/ParallaxScrollSpeed";
const wchar_t* const c_Xml_HintBrushTravelSpeed = L"Properties/HintBrushTravelSpeed";
const wchar_t* const c_Xml_SearchObjectHintWaveCount = L"Properties/SearchObjectHintWaveCount";
const wchar_t* const c_Xml_DragObjectHintWaveCount = L"Properties/DragObjectHintWaveCount";
const wchar_t* const c_Xml_ObjectHilightColor = L"Properties/ObjectHilightColor";
const wchar_t* const c_Xml_ScrollPreventTime = L"Properties/ScrollPreventTime";

const wchar_t* const c_Emitters[3] = {L"Emitter1", L"Emitter2", L"Emitter3"};

// The family of a drop or drag object; empty for any other object.
std::wstring FamilyOf(const DelveCore::LocObject& object) {
  if (object.GetType() == DelveCore::e_LocObjectType_Drop) {
    if (const auto* drop = dynamic_cast<const DelveCore::LocDrop*>(&object))
      return drop->GetFamily();
  }
  if (object.GetType() == DelveCore::e_LocObjectType_Drag) {
    if (const auto* drag = dynamic_cast<const DelveCore::LocDrag*>(&object))
      return drag->GetFamily();
  }
  return std::wstring();
}

// Tells a drop or drag object with an empty family name from an object outside the families;
// FamilyOf returns an empty string for both.
bool IsFamilyMember(const DelveCore::LocObject& object) {
  return (object.GetType() == DelveCore::e_LocObjectType_Drop &&
          dynamic_cast<const DelveCore::LocDrop*>(&object)) ||
         (object.GetType() == DelveCore::e_LocObjectType_Drag &&
          dynamic_cast<const DelveCore::LocDrag*>(&object));
}

bool IsDrop(const DelveCore::LocObject& object) {
  return object.GetType() == DelveCore::e_LocObjectType_Drop &&
         dynamic_cast<const DelveCore::LocDrop*>(&object) != nullptr;
}

tsr::PointT<float> BottomCentre(const tsr::RectT<float>& rect) {
  return tsr::PointT<float>((rect.left + rect.right) * 0.5f, rect.bottom);
}

// Seconds for the waves of the brush animation.
float HintTime(float waves, const tsr::TSpriteAni& animation) {
  // Three waves of a 20-frame animation at 30 frames a second last 3 * 20 / 30 = 2 seconds.
  const float rate = animation.GetAnimation().GetFrameRate();
  const float frames = static_cast<float>(animation.GetSprite()->GetFrameCount());
  // An animation without a frame rate paints one second a wave.
  return rate > 0 ? waves * frames / rate : waves;
}

} // namespace

HintShow::HintShow(tsr::TPanel& panel) {
  const tsr::TObjectList& objects = panel.GetObjectList();
  objects.GetExistingObject(L"HintBrush", m_brush);
  objects.GetExistingObject(L"HintBrushAni", m_brushAni);
  for (int i = 0; i < 3; ++i)
    objects.GetExistingObject(c_Emitters[i], m_emitters[i]);
  if (!objects.GetObject(L"HintActionSound", m_actionSound))
    m_actionSound = nullptr;
  m_brushAni->SetEnabled(false);
  SetEmitting(false);

  const tsr::SettingsNode& node = panel.GetObjectNode();
  m_parallaxScrollSpeed = node.Get(c_Xml_ParallaxScrollSpeed, 300.0f);
  m_brushSpeed = node.Get(c_Xml_HintBrushTravelSpeed, 300.0f);
  m_searchHintTime = HintTime(node.Get(c_Xml_SearchObjectHintWaveCount, 3.0f), *m_brushAni);
  m_dragHintTime = HintTime(node.Get(c_Xml_DragObjectHintWaveCount, 3.0f), *m_brushAni);
  m_hilightColor = node.Get(c_Xml_ObjectHilightColor, tsr::Color::Black());
  m_scrollPreventTime = node.Get(c_Xml_ScrollPreventTime, 1.0f);

  // The resting brush stays in the tank while the brush itself flies.
  const tsr::RefCounterPtr<tsr::TObject> resting = m_brush->Clone();
  resting->SetEnabled(false);
  panel.GetObjectList().AddObjects(std::vector<tsr::RefCounterPtr<tsr::TObject>>{resting}, nullptr);
  m_home = new PositionBindingHintGlass(*resting, 0.5f, 1.0f);
  m_aboveHome = new PositionBindingHintGlass(*resting, 0.5f, 0.0f);
}

HintShow::~HintShow() {
  // The window and the location were given a reference to this object, so it has to leave them
  // before it goes; the images may live on and get their own colours back.
  Unsubscribe();
  CancelHilight();
}

const DelveCore::PositionBinding* HintShow::GetDestination() const {
  return m_destination.Get();
}

const DelveCore::PositionBinding& HintShow::GetHomeBinding() const {
  return *m_home;
}

const DelveCore::PositionBinding& HintShow::GetAboveHomeBinding() const {
  return *m_aboveHome;
}

void HintShow::ShowHint(DelveCore::LocationScreen& screen, DelveCore::HOCollector& task) {
  if (m_showing)
    return;
  m_task = &task;
  m_objects.clear();
  task.GetObjectsForSearchHelp(m_objects);
  m_skipped = 0;
  // With an empty list both the skipped count and the list size are 0, so HasMissingObjects is
  // true when the listener asks. The task is let go before the call.
  if (m_objects.empty()) {
    m_task = nullptr;
    if (m_listener)
      m_listener->OnHintShowOver(*this);
    return;
  }
  m_location = &screen.GetLocation();
  m_location->AddSink(*this);
  SortHintObjects(m_objects);
  Start(screen);
}

void HintShow::CheatShowObjects(DelveCore::LocationScreen& screen, const Objects& objects) {
  if (m_showing)
    return;
  m_task = nullptr;
  m_objects = objects;
  m_skipped = 0;
  if (m_objects.empty()) {
    if (m_listener)
      m_listener->OnHintShowOver(*this);
    return;
  }
  Start(screen);
}

void HintShow::Start(DelveCore::LocationScreen& screen) {
  m_screen = &screen;
  m_window = &m_brush->GetScreen().GetWindow();
  m_window->AddSink(*this);
  // ShowNextHint increments before it reads, so -1 makes the first object number 0. The empty
  // family keeps the first object from matching one left over from an earlier show.
  m_index = -1;
  m_family.clear();
  m_showing = true;
  if (DelveCore::LocationNightDrawer* drawer = screen.GetNightDrawer())
    drawer->CaptureFlashlight(true);
  SendBrush(m_aboveHome.Get(), true);
}

void HintShow::StopHintShow() {
  if (!m_showing)
    return;
  // The current image is put back while m_index still points at its object. The timer has to be
  // exactly 0 as well, since CalcScene asks for a new destination only then.
  if (m_painting) {
    EndPaintingImage();
    m_hintTimer = 0;
    m_painting = false;
    SetEmitting(false);
    if (m_actionSound)
      m_actionSound->StopSound();
  }
  // An index past the last object makes ShowNextHint take its closing branch: with 3 objects it
  // goes from 3 to 4, is set back to 3, and the brush heads for m_aboveHome.
  m_index = static_cast<int>(m_objects.size());
  ShowNextHint();
}

void HintShow::OnEndLocationLoop(DelveCore::Location& /*location*/) {
  StopHintShow();
}

void HintShow::OnWindowModeChanged(tsr::Window& /*window*/, int /*change*/) {
  // The index is -1 before the first object and equal to the list size on the way home; in both
  // cases there is no object to scroll to.
  if (!m_showing || !m_screen || m_screen->IsScrollInProgress() || m_index < 0 ||
      m_index >= static_cast<int>(m_objects.size()))
    return;
  m_screen->EnsureVisible(*m_objects[m_index], DelveCore::e_ViewChangeSpeed_Custom, m_parallaxScrollSpeed);
}

void HintShow::SortHintObjects(Objects& objects) {
  std::map<std::wstring, Objects> families;
  Objects singles;
  for (const tsr::RefCounterPtr<DelveCore::LocObject>& object : objects) {
    if (IsFamilyMember(*object))
      families[FamilyOf(*object)].push_back(object);
    else
      singles.push_back(object);
  }
  const auto less = [](const tsr::RefCounterPtr<DelveCore::LocObject>& a,
                       const tsr::RefCounterPtr<DelveCore::LocObject>& b) { return Less(*a, *b); };
  std::stable_sort(singles.begin(), singles.end(), less);
  objects = singles;
  // The map yields the families in order of name and keeps the members of each together.
  // ShowNextHint relies on this neighbourhood to leave a family's highlights on until its last
  // member has been painted.
  for (auto& family : families) {
    Objects& group = family.second;
    std::stable_sort(group.begin(), group.end(), less);
    const auto drop =
        std::find_if(group.begin(), group.end(),
                     [](const tsr::RefCounterPtr<DelveCore::LocObject>& o) { return IsDrop(*o); });
    // Rotating moves the first drop to the end and keeps the order of the rest: A, D, B, C with D
    // as the drop becomes A, B, C, D.
    if (drop != group.end())
      std::rotate(drop, drop + 1, group.end());
    objects.insert(objects.end(), group.begin(), group.end());
  }
}

bool HintShow::Less(const DelveCore::LocObject& a, const DelveCore::LocObject& b) {
  const auto* multiA = dynamic_cast<const DelveCore::LocMultiPosObject*>(&a);
  const auto* multiB = dynamic_cast<const DelveCore::LocMultiPosObject*>(&b);
  // Two objects without multiple positions compare as equal, so the stable sort leaves them in
  // their given order. This also keeps the ordering strict, as std::stable_sort requires.
  if (!multiA || !multiB)
    return !multiA && multiB;
  const tsr::RectT<float> ra = multiA->GetPosition();
  const tsr::RectT<float> rb = multiB->GetPosition();
  if (ra.left != rb.left)
    return ra.left < rb.left;
  return ra.top < rb.top;
}

void HintShow::ShowNextHint() {
  const int count = static_cast<int>(m_objects.size());
  // An object gone before its turn counts as skipped, like one found meanwhile.
  while (++m_index < count && !m_objects[m_index]->State().IsExisting())
    ++m_skipped;
  if (m_index >= count) {
    // Keeps the index equal to the count, the value by which FindNewDestination knows that the
    // brush at m_aboveHome is coming back rather than setting out.
    m_index = count;
    CancelHilight();
    SendBrush(m_aboveHome.Get(), true);
  } else {
    DelveCore::LocObject& object = *m_objects[m_index];
    m_screen->EnsureVisible(object, DelveCore::e_ViewChangeSpeed_Custom, m_parallaxScrollSpeed);
    SendBrush(new DelveCore::PositionBindingLocObject(m_screen->GetLocation(), object), false);
    const std::wstring family = FamilyOf(object);
    // Highlights pile up only within one named family; an object without a family clears the
    // previous ones, even after another object without a family.
    if (family.empty() || family != m_family)
      CancelHilight();
    m_family = family;
  }
  // Undoes the swap made by AnimateClean: the flying brush is drawn again, and the animation is
  // hidden and turned upright for the next object.
  m_brushAni->SetEnabled(false);
  m_brushAni->GetSprite()->SetRotationAngle(0);
  m_brush->SetEnabled(true);
}

void HintShow::SendBrush(DelveCore::PositionBinding* destination, bool userScrolling) {
  // The counted pointer takes over the binding made in ShowNextHint and releases the previous one;
  // m_home and m_aboveHome stay alive through their own members.
  m_destination = destination;
  m_travelling = true;
  EnableUserScrolling(userScrolling);
}

void HintShow::CalcScene() {
  if (!m_showing)
    return;
  const float dt = m_brush->GetScreen().GetClock().GetTimeDelta();
  if (m_travelling) {
    Travel(dt);
    return;
  }
  // Repeated in each resting frame, because a scroll moves the object's place on the screen. While
  // a paint is running, a timer that happens to land on 0 does no harm: FindNewDestination returns
  // false for an object, and AnimateClean goes on to end the paint.
  AdjustBrushPos(false);
  if (m_hintTimer == 0 && FindNewDestination())
    return;
  AnimateClean(dt);
}

tsr::RectT<float> HintShow::GetScreenRect() const {
  tsr::RectT<float> rect;
  m_brush->GetScreen().GetScreenRect(rect);
  return rect;
}

bool HintShow::IsAtHome() const {
  return m_destination == m_home || m_destination == m_aboveHome;
}

tsr::PointT<float> HintShow::GetTarget(bool clamp) const {
  tsr::PointT<float> target =
      m_brush->GetScreen().GetCoordConv().WindowFloatToWorld(m_destination->GetPositionBinding());
  // Keeps the brush in view while its object is still being scrolled in: on a screen from 0 to
  // 1024, a target at x = 1300 becomes 1024.
  if (clamp && !IsAtHome()) {
    const tsr::RectT<float> screen = GetScreenRect();
    target.x = std::min(std::max(target.x, screen.left), screen.right);
    target.y = std::min(std::max(target.y, screen.top), screen.bottom);
  }
  return target;
}

tsr::PointT<float> HintShow::GetBrushBottomCentre() const {
  return BottomCentre(m_brush->GetSprite()->GetPlacementRect(true));
}

void HintShow::Travel(float dt) {
  const tsr::PointT<float> target = GetTarget(true);
  tsr::PointT<float> move = target - GetBrushBottomCentre();
  const float length = std::sqrt(move.x * move.x + move.y * move.y);
  const float reach = m_brushSpeed * dt;
  // At 300 units a second and a 0.02 s frame the reach is 6, so a distance of 60 is scaled by 0.1.
  // Within reach the whole distance is taken and the brush has arrived. A length of zero never
  // gets to the division.
  if (length > reach)
    move *= reach / length;
  else
    m_travelling = false;
  tsr::RectPlacement& placement = m_brush->GetSprite()->Placement();
  if (m_screen && m_screen->IsScrollInProgress()) {
    // The brush waits at the screen's edge for the scroll.
    const tsr::RectT<float> rect = m_brush->GetSprite()->GetPlacementRect(true);
    const tsr::RectT<float> screen = GetScreenRect();
    // A side that would cross the edge stops on it: with the right side at 1000, the edge at 1024
    // and a move of 50, only 24 is taken. Travelling is set again because reaching the edge during
    // a scroll is not an arrival.
    if (move.x < 0 && rect.left + move.x < screen.left) {
      move.x = screen.left - rect.left;
      m_travelling = true;
    } else if (move.x > 0 && rect.right + move.x > screen.right) {
      move.x = screen.right - rect.right;
      m_travelling = true;
    }
  }
  placement.SetTranslation(placement.GetTranslation() + move);
  if (m_screen) {
    if (DelveCore::LocationNightDrawer* drawer = m_screen->GetNightDrawer())
      drawer->SetFlashlightPosition(
          m_brush->GetScreen().GetCoordConv().WorldToWindowFloat(GetBrushBottomCentre()));
  }
  if (!m_travelling)
    EnableUserScrolling(true);
}

void HintShow::AdjustBrushPos(bool clamp) {
  const tsr::PointT<float> target = GetTarget(clamp);
  tsr::RectPlacement& brush = m_brush->GetSprite()->Placement();
  // Moves by the difference between target and present bottom centre, so the result does not
  // depend on where the sprite's own origin lies. The animation below is aligned in the same way,
  // and the emitters follow it.
  brush.SetTranslation(brush.GetTranslation() + (target - GetBrushBottomCentre()));
  const tsr::RefCounterPtr<tsr::Sprite> ani = m_brushAni->GetSprite();
  ani->Placement().SetTranslation(ani->Placement().GetTranslation() +
                                  (target - BottomCentre(ani->GetPlacementRect(true))));
  const tsr::PointT<float> emitterAt =
      ani->Placement().GetTranslation() +
      tsr::PointT<float>(static_cast<float>(ani->GetWidth()) * 0.5f, static_cast<float>(ani->GetHeight()));
  for (const tsr::RefCounterPtr<tsr::TParticleEmitter>& emitter : m_emitters)
    emitter->GetEmitter().Placement().SetTranslation(emitterAt);
}

bool HintShow::FindNewDestination() {
  if (m_destination == m_home) {
    m_travelling = false;
    EnableUserScrolling(true);
    // The show is closed completely before the listener is called: with m_showing still set, a new
    // ShowHint from inside the callback would return at once. Only m_objects and m_skipped stay,
    // for HasMissingObjects.
    m_showing = false;
    if (m_screen) {
      if (DelveCore::LocationNightDrawer* drawer = m_screen->GetNightDrawer())
        drawer->CaptureFlashlight(false);
    }
    m_painting = false;
    m_destination = nullptr;
    Unsubscribe();
    m_task = nullptr;
    if (m_listener)
      m_listener->OnHintShowOver(*this);
    // The listener asks for the skipped objects; it may have started a new show.
    if (!m_showing)
      m_objects.clear();
    return true;
  }
  if (m_destination == m_aboveHome) {
    // The cast matters: compared with an unsigned size, the -1 of a brush just setting out would
    // become a huge number and send it straight home.
    if (m_index < static_cast<int>(m_objects.size()))
      ShowNextHint();
    else
      SendBrush(m_home.Get(), false);
    return true;
  }
  return false;
}

void HintShow::AnimateClean(float dt) {
  DelveCore::LocObject& object = *m_objects[m_index];
  // The first call after arrival sets up the paint and returns; later calls count down. An object
  // already found or gone is counted as skipped and gets no animation or highlight, and the next
  // call moves on. One found during its paint ends the paint early but is not counted.
  if (!m_painting) {
    m_painting = true;
    m_hintTimer = object.GetType() == DelveCore::e_LocObjectType_Drag ? m_dragHintTime : m_searchHintTime;
    AdjustBrushPos(true);
    if (IsFoundOrMissing()) {
      ++m_skipped;
    } else {
      m_brushAni->SetEnabled(true);
      m_brush->SetEnabled(false);
      SetEmitting(true);
      if (m_actionSound)
        m_actionSound->PlaySound(false);
      const tsr::RectT<float> ani = m_brushAni->GetSprite()->GetPlacementRect(true);
      const tsr::RectT<float> screen = GetScreenRect();
      // Turns the animation when its centre lies above the top of the screen or its right side
      // reaches the right edge; the top is tested first and wins in a corner.
      if ((ani.top + ani.bottom) * 0.5f < screen.top)
        m_brushAni->GetSprite()->SetRotationAngle(-90.0f);
      else if (ani.right >= screen.right)
        m_brushAni->GetSprite()->SetRotationAngle(90.0f);
      if (DelveCore::LocGraphic* image = object.GetImage())
        image->SetRenderZOrder(DelveCore::e_RenderZOrder_LocationTop);
      HilightObject(object);
    }
    // Holds the player's scrolling for the first m_scrollPreventTime seconds of the paint; the
    // countdown below gives it back.
    EnableUserScrolling(false);
    m_scrollPrevent = m_scrollPreventTime;
    return;
  }
  if (m_scrollPrevent > 0) {
    m_scrollPrevent -= dt;
    if (m_scrollPrevent <= 0)
      EnableUserScrolling(true);
  }
  if (m_hintTimer <= 0 || IsFoundOrMissing()) {
    // Has to come before ShowNextHint, which moves m_index on to another object. The timer is
    // reset because the countdown may have left it below 0, and CalcScene tests for exactly 0.
    EndPaintingImage();
    m_hintTimer = 0;
    m_painting = false;
    ShowNextHint();
    SetEmitting(false);
    if (m_actionSound)
      m_actionSound->StopSound();
    return;
  }
  m_hintTimer -= dt;
}

void HintShow::EndPaintingImage() {
  if (m_index < 0 || m_index >= static_cast<int>(m_objects.size()))
    return;
  DelveCore::LocObject& object = *m_objects[m_index];
  DelveCore::LocGraphic* image = object.GetImage();
  // A drop's image goes back to its layer even when the task counts as done; other images found or
  // gone keep the order they have.
  if (image && (!IsFoundOrMissing() || IsDrop(object)))
    image->SetRenderZOrder(DelveCore::e_RenderZOrder_Layer);
}

void HintShow::SetEmitting(bool emitting) {
  for (const tsr::RefCounterPtr<tsr::TParticleEmitter>& emitter : m_emitters)
    emitter->GetEmitter().SetEmitting(emitting);
}

bool HintShow::IsFoundOrMissing() const {
  // Without a task nothing counts as found, so a show started by CheatShowObjects paints each
  // object for its full time.
  if (!m_task || m_index < 0 || m_index >= static_cast<int>(m_objects.size()))
    return false;
  const DelveCore::LocObject& object = *m_objects[m_index];
  if (const auto* task = dynamic_cast<const DelveCore::DragDropHOCollector*>(m_task.Get())) {
    // In a drag-and-drop task the hint is also over once the active subtask is done or the player
    // has picked up the hinted object.
    if (task->IsSubTaskDone(task->GetActiveSubTaskIndex()))
      return true;
    const auto* drag = dynamic_cast<const DelveCore::LocDrag*>(&object);
    if (drag && drag->IsDragging())
      return true;
  }
  if (!object.State().IsExisting())
    return true;
  return dynamic_cast<const DelveCore::LocSearch*>(&object) && object.State().IsObjectFound();
}

void HintShow::HilightObject(DelveCore::LocObject& object) {
  DelveCore::LocGraphic* image = object.GetImage();
  if (!image)
    return;
  // The old colour and mode have to be saved before SetColor, and the record's counted pointer
  // keeps the image alive until CancelHilight. An image already in add mode gets the highlight on
  // top of its own colour, any other the highlight colour alone.
  const HilightedImage record{image, image->GetColor(), image->GetColorMode()};
  m_hilighted.push_back(record);
  tsr::Color color = m_hilightColor;
  if (record.mode == tsr::e_EnvColorMode_Add)
    color += record.color;
  image->SetColor(color, tsr::e_EnvColorMode_Add);
}

void HintShow::CancelHilight() {
  // Newest first, so that an image highlighted twice ends with its own colour.
  for (auto it = m_hilighted.rbegin(); it != m_hilighted.rend(); ++it)
    it->image->SetColor(it->color, it->mode);
  m_hilighted.clear();
}

void HintShow::EnableUserScrolling(bool enable) const {
  if (m_screen)
    m_screen->EnableUserParallaxScrolling(enable);
}

void HintShow::Unsubscribe() {
  // A set pointer means that the sink is registered, so a second call, as from the destructor
  // after a finished show, does nothing. A show without a task has no location to leave.
  if (m_location) {
    m_location->RemoveSink(*this);
    m_location = nullptr;
  }
  if (m_window) {
    m_window->RemoveSink(*this);
    m_window = nullptr;
  }
}

} // namespace Mirewood
