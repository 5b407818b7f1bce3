/*
 * Shows the activator lock and turns player input into moves on m_engine. A key item dropped on
 * its keyhole marks an activator as inserted; once none is missing, a click flips pistons in the
 * engine at once and lists them in m_moving. CalcScene then lets the images catch up frame by
 * frame, and when the lock is open and m_moving is empty the door handle turns. The puzzle counts
 * as solved when the handle has reached m_openAngle. Key items, keyholes, images and engine
 * indices share one numbering.
 */
#include <DelveCore/MiniGames/InfluenceActivator/InfluenceActivatorPuzzleScreen.h>

#include <DelveCore/Game/GameState.h>
#include <DelveCore/Game/Inventory.h>
#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/MiniGames/MinigameData.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/Objects/TSonoSound.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Particles/MagicParticleEmitter.h>
#include <Tessera/Particles/ParticleEmitter.h>

#include <algorithm>
#include <cmath>

namespace DelveCore {

namespace {

// Slack for float rounding, so a value a hair short of its target counts as arrived.
const float c_Tolerance = 1e-5f;
const float c_ClosedAngle = -90.0f;

// Moves value towards target from the side of from; true once it is at or
// past the target, where it then stays.
bool Approach(float& value, float from, float target, float step) {
  // The direction comes from the fixed start, not from value, so a step beyond the target is
  // noticed. From 0 to -100 with value at -99.5 and step 2, value becomes -101.5 and is set back
  // to -100. Equal start and target count as arrived at once.
  const float direction = target > from ? 1.0f : (target < from ? -1.0f : 0.0f);
  if (direction == 0.0f || (value - target) * direction >= -c_Tolerance)
    return true;
  value += direction * step;
  if ((value - target) * direction < -c_Tolerance)
    return false;
  value = target;
  return true;
}

tsr::PointT<float> Centre(const tsr::RectT<float>& r) {
  return tsr::PointT<float>((r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f);
}

} // namespace

const wchar_t* const InfluenceActivatorPuzzleScreen::c_KeyItems[] = {L"keyblue",  L"keyyellow", L"keyred",
                                                                     L"keygreen", L"keywhite",  L"keyorange"};
const wchar_t* const InfluenceActivatorPuzzleScreen::c_Keyholes[] = {L"keyhole_blue",  L"keyhole_yellow",
                                                                     L"keyhole_red",   L"keyhole_green",
                                                                     L"keyhole_white", L"keyhole_orange"};

InfluenceActivatorPuzzleScreen::InfluenceActivatorPuzzleScreen(Location& location, GameState& gameState,
                                                               tsr::ScreenManager& manager,
                                                               const std::wstring& path,
                                                               tsr::ProgressInfo progress)
    : KeyItemPuzzleScreen(location, gameState, manager, path, progress) {
  const tsr::TObjectList& objects = GetObjects();
  objects.GetExistingObject(L"ActivatorDrag", m_drag);
  objects.GetExistingObject(L"ActivatorDrop", m_drop);
  objects.GetExistingObject(L"ActivatorDropFalse", m_dropFalse);
  objects.GetExistingObject(L"ActivatorClick", m_click);
  objects.GetExistingObject(L"PistonMove", m_pistonMove);
  objects.GetExistingObject(L"DoorOpen", m_doorOpen);
  // Settings come first because LoadImages asks the engine for the piston count. LoadProperties
  // reads the door handle that LoadImages finds, and InitPistons needs the slide distance that
  // LoadProperties sets.
  m_engine.LoadConfiguration(*tsr::EasySettings(L"minigames/InfluenceActivatorPuzzle"));
  LoadImages();
  LoadProperties();
  LoadEmitter(L"EmitterSamples/Move", m_moveSample);
  InitPistons();
  InitActivators();
  // Last: nothing above may leave a listener behind.
  m_front = ListenToLayer(L"front");
  ListenToLocation();
}

InfluenceActivatorPuzzleScreen::~InfluenceActivatorPuzzleScreen() = default;

void InfluenceActivatorPuzzleScreen::LoadImages() {
  tsr::TObjectList& objects = GetObjects();
  for (int i = 0; i < m_engine.GetPistonCount(); ++i) {
    tsr::RefCounterPtr<tsr::TImage> activator, piston;
    // Names count from 0, so three pistons need Activator0 to Activator2 and Piston0 to Piston2.
    objects.GetExistingObject(L"Activator" + std::to_wstring(i), activator);
    objects.GetExistingObject(L"Piston" + std::to_wstring(i), piston);
    // Drawn with the location's front layer.
    objects.ReleaseObject(activator.Get());
    // This reference keeps the image alive after its release from the object list.
    m_activators.push_back(activator);
    m_pistons.push_back(piston);
  }
  objects.GetExistingObject(L"DoorHandle", m_doorHandle);
}

void InfluenceActivatorPuzzleScreen::LoadProperties() {
  const tsr::RefCounterPtr<tsr::SettingsNode> properties = GetPropertiesNode();
  // May be negative, which slides the pistons the other way. Infinity and NaN are refused because
  // positions and speed are computed from it.
  m_slideDistance = properties->Get(L"PistonSlideDistance", 100.0f);
  if (!std::isfinite(m_slideDistance))
    properties->ThrowInvalidChildException(L"PistonSlideDistance");
  const float slideTime = SecondsOfTime(*properties, L"PistonSlideTime", 1.0f);
  // The handle turns towards smaller angles from where it starts; an open
  // angle it never passes would keep the puzzle from ending.
  m_openAngle = properties->Get(L"DoorHandleOpenAngle", -30.0f);
  // Written as a negated comparison so that NaN is refused as well.
  if (!(m_openAngle < m_doorHandle->GetSprite()->GetRotationAngle()))
    properties->ThrowInvalidChildException(L"DoorHandleOpenAngle");
  const float openTime = SecondsOfTime(*properties, L"DoorHandleOpenTime", 0.5f);
  m_pistonSpeed = std::fabs(m_slideDistance) / slideTime;
  // A key turns its 90 degrees in the time a piston takes to slide, so both arrive at about the
  // same moment.
  m_activatorSpeed = 90.0f / slideTime;
  // Degrees per second, first measured from zero: -30 in 0.5 seconds gives -60. An open angle of
  // 10 would give a speed upwards, so the real start is used instead: from 45 that is (10 - 45) /
  // 0.5 = -70. The speed must be negative, or Animate would never reach the open angle.
  m_handleSpeed = m_openAngle / openTime;
  if (!(m_handleSpeed < 0))
    m_handleSpeed = (m_openAngle - m_doorHandle->GetSprite()->GetRotationAngle()) / openTime;
}

// Puts the images straight to their resting places, closed at 0 and open at -m_slideDistance, the
// same two ends AnimatePiston moves between.
void InfluenceActivatorPuzzleScreen::InitPistons() {
  for (std::size_t i = 0; i < m_pistons.size(); ++i) {
    const bool open = m_engine.GetPistonState(static_cast<int>(i)) == e_PistonState_Open;
    m_pistons[i]->GetSprite()->Placement().SetTranslationX(open ? -m_slideDistance : 0.0f);
  }
}

// Keys not yet in the lock are disabled, which keeps OnRenderScene from drawing them;
// AcceptActivator sets their angle later.
void InfluenceActivatorPuzzleScreen::InitActivators() {
  for (std::size_t i = 0; i < m_activators.size(); ++i) {
    const int index = static_cast<int>(i);
    tsr::TImage& activator = *m_activators[i];
    activator.GetSprite()->Placement().SetTranslation(0, 0);
    const bool inserted = m_engine.IsActivatorInserted(index);
    if (inserted)
      activator.GetSprite()->SetRotationAngle(
          m_engine.GetPistonState(index) == e_PistonState_Open ? 0.0f : c_ClosedAngle);
    activator.SetEnabled(inserted);
  }
}

void InfluenceActivatorPuzzleScreen::OnRenderScene(LocLayer& layer, e_RenderZOrder order) {
  // Keys belong to a single pass, the one over the front layer; without this check they would be
  // drawn in other passes too.
  if (&layer != m_front.Get() || order != e_RenderZOrder_LayerOver)
    return;
  for (const tsr::RefCounterPtr<tsr::TImage>& activator : m_activators) {
    if (activator->IsEnabled())
      activator->Render();
  }
}

void InfluenceActivatorPuzzleScreen::OnInventoryApplied(Location& /*location*/, ApplyInventoryEvent* event) {
  // Stays -1 for an item that is not a key, which then matches no keyhole and ends in the false
  // drop sound.
  int index = -1;
  for (int i = 0; i < InfluenceActivatorState::c_MaxPistons; ++i) {
    if (event->itemName == c_KeyItems[i])
      index = i;
  }
  bool atKeyhole = false;
  for (const tsr::RefCounterPtr<LocObject>& object : event->hitObjects) {
    // A key fits only the keyhole at its own index: keyred has index 2 and needs keyhole_red among
    // the hit objects.
    if (index >= 0 && object && object->Design().GetReferenceName(false) == c_Keyholes[index]) {
      atKeyhole = true;
      break;
    }
  }
  if (!atKeyhole) {
    Play(*m_dropFalse);
    return;
  }
  // The item is taken only after the match; a wrong drop has returned above without touching it.
  TakeItem(*event);
  AcceptActivator(index);
}

void InfluenceActivatorPuzzleScreen::AcceptActivator(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= m_activators.size())
    return;
  m_engine.InsertActivator(index);
  tsr::TImage& activator = *m_activators[static_cast<std::size_t>(index)];
  // Position and angle are set before the effect starts, since the effect is given the image's
  // rectangle.
  activator.GetSprite()->Placement().SetTranslation(0, 0);
  activator.GetSprite()->SetRotationAngle(
      m_engine.GetPistonState(index) == e_PistonState_Open ? 0.0f : c_ClosedAngle);
  activator.SetEnabled(true);
  StartInsertEffect(activator.GetSprite()->GetPlacementRect(true));
  Play(*m_drop);
}

void InfluenceActivatorPuzzleScreen::OnMouseButtonDown(tsr::MouseInput& /*input*/,
                                                       const tsr::MouseInputButtonEvent& event) {
  if (event.GetButton() == tsr::e_MouseButton_Left)
    OnClick(event.GetHitTestInfo());
}

void InfluenceActivatorPuzzleScreen::OnTouchesBegan(tsr::TouchInput& /*input*/,
                                                    const tsr::TouchInfoList& touches) {
  // Only the first touch counts, and only as it begins, so moving or lifting a finger does not
  // turn a key.
  if (!touches.empty() && touches.front().GetTouchPhase() == tsr::e_TouchPhase_Began)
    OnClick(touches.front().GetHitTestInfo());
}

void InfluenceActivatorPuzzleScreen::OnClick(const tsr::MouseHitTestInfo& info) {
  if (!m_engine.AreAllActivatorsInserted())
    return;
  const tsr::PointT<float> world = GetCoordConv().WindowToWorld(info.GetMousePosition());
  // Where keys overlap the lowest index wins, and one click turns at most one key.
  for (int i = 0; i < m_engine.GetPistonCount(); ++i) {
    if (HitTestActivator(i, world)) {
      ApplyActivator(i);
      return;
    }
  }
}

bool InfluenceActivatorPuzzleScreen::HitTestActivator(int index, const tsr::PointT<float>& point) const {
  if (index < 0 || static_cast<std::size_t>(index) >= m_activators.size() ||
      !m_engine.IsActivatorInserted(index))
    return false;
  tsr::RectT<float> rect = m_activators[static_cast<std::size_t>(index)]->GetSprite()->GetScaledRect(true);
  if (m_engine.GetPistonState(index) == e_PistonState_Closed) {
    // Turned by 90 degrees about its centre.
    const tsr::PointT<float> c = Centre(rect);
    // Width and height change places: a key 20 wide and 60 high centred on (100, 100) is hit from
    // 70 to 130 across and from 90 to 110 down. The engine's state decides this, not the angle
    // shown, so a key still turning is tested in its final position.
    const float halfWidth = rect.GetHeight() * 0.5f;
    const float halfHeight = rect.GetWidth() * 0.5f;
    rect = tsr::RectT<float>(c.x - halfWidth, c.y - halfHeight, c.x + halfWidth, c.y + halfHeight);
  }
  return rect.left <= point.x && point.x < rect.right && rect.top <= point.y && point.y < rect.bottom;
}

void InfluenceActivatorPuzzleScreen::ApplyActivator(int index) {
  // A new turn waits until the last one has finished moving, because AnimatePiston takes it that a
  // piston starts from its opposite end.
  if (!m_moving.empty() || m_solved)
    return;
  // The engine's pistons change here at once and m_moving receives the flipped ones; Animate moves
  // the images to match.
  if (!m_engine.ApplyActivator(index, &m_moving))
    return;
  Play(*m_click);
  // Without a sample only the particles are left out; the move itself is already under way.
  if (!m_moveSample)
    return;
  for (int p : m_moving) {
    if (p < 0 || static_cast<std::size_t>(p) >= m_pistons.size())
      continue;
    tsr::TImage& piston = *m_pistons[static_cast<std::size_t>(p)];
    const tsr::RectT<float> rect = piston.GetSprite()->GetPlacementRect(true);
    // This is the state after the flip, so open means that the piston is about to slide open.
    const bool open = m_engine.GetPistonState(p) == e_PistonState_Open;
    Emitter effect = static_cast<tsr::TParticleEmitter*>(m_moveSample->Clone());
    tsr::ParticleEmitter& emitter = effect->GetEmitter();
    if (tsr::MagicParticleEmitter* magic = dynamic_cast<tsr::MagicParticleEmitter*>(&emitter))
      magic->SetDirection(open ? -90.0f : 90.0f);
    // The image has not moved yet. For an opening piston the slide is taken off to reach the place
    // where its right edge will end: edge 400 and slide 100 give 300.
    emitter.Placement()
        .SetPositionOrigin(tsr::RelPosOrigin())
        .SetPosition(tsr::PointT<float>(rect.right - (open ? m_slideDistance : 0.0f), rect.top));
    // An effect from an earlier move may still be fading out. It is released before its map entry
    // is overwritten, or UpdateEffects could no longer find it to release it.
    const auto earlier = m_moveEffects.find(p);
    if (earlier != m_moveEffects.end())
      GetObjects().ReleaseObject(earlier->second.Get());
    GetObjects().AddObjects(std::vector<Emitter>{effect}, &piston);
    m_moveEffects[p] = effect;
  }
}

void InfluenceActivatorPuzzleScreen::Animate(float dt) {
  // Checked before the pistons are moved, so the handle starts on the frame after the last piston
  // and key have come to rest.
  if (m_engine.IsSolved() && m_moving.empty()) {
    tsr::Sprite& handle = *m_doorHandle->GetSprite();
    const float angle = handle.GetRotationAngle() + m_handleSpeed * dt;
    // Angles fall towards m_openAngle. With -60 degrees per second, frames of 0.2 seconds and an
    // open angle of -30, the handle goes 0, -12, -24, and then -36 is replaced by exactly -30,
    // which IsSolved accepts.
    if (angle > m_openAngle) {
      // Without this check the sound would start again on each frame of the turn.
      if (!m_doorOpen->IsPlayingSound())
        Play(*m_doorOpen);
      handle.SetRotationAngle(angle);
    } else {
      handle.SetRotationAngle(m_openAngle);
    }
  }
  for (auto it = m_moving.begin(); it != m_moving.end();) {
    // Both results are taken before they are combined; calling the methods inside the && would
    // hold the key still until its piston had arrived.
    const bool pistonDone = AnimatePiston(*it, dt);
    const bool activatorDone = AnimateActivator(*it, dt);
    if (pistonDone && activatorDone)
      it = m_moving.erase(it);
    else
      ++it;
  }
}

bool InfluenceActivatorPuzzleScreen::AnimatePiston(int index, float dt) {
  if (index < 0 || static_cast<std::size_t>(index) >= m_pistons.size())
    return true;
  tsr::RectPlacement& placement = m_pistons[static_cast<std::size_t>(index)]->GetSprite()->Placement();
  const bool open = m_engine.GetPistonState(index) == e_PistonState_Open;
  const float target = open ? -m_slideDistance : 0.0f;
  const float from = open ? 0.0f : -m_slideDistance;
  float x = placement.GetTranslation().x;
  // A step of 0 only asks whether the piston is there already. This keeps the arrival sound from
  // repeating while a piston waits in m_moving for its key to finish turning.
  if (Approach(x, from, target, 0.0f))
    return true;
  const bool done = Approach(x, from, target, m_pistonSpeed * dt);
  placement.SetTranslationX(x);
  if (done)
    Play(*m_pistonMove);
  return done;
}

bool InfluenceActivatorPuzzleScreen::AnimateActivator(int index, float dt) {
  // The engine check comes first and turns away negative indices before the cast. A key not in the
  // lock counts as finished and does not hold its piston in m_moving.
  if (!m_engine.IsActivatorInserted(index) || static_cast<std::size_t>(index) >= m_activators.size())
    return true;
  tsr::Sprite& sprite = *m_activators[static_cast<std::size_t>(index)]->GetSprite();
  const bool open = m_engine.GetPistonState(index) == e_PistonState_Open;
  const float target = open ? 0.0f : c_ClosedAngle;
  float angle = sprite.GetRotationAngle();
  const bool done = Approach(angle, open ? c_ClosedAngle : 0.0f, target, m_activatorSpeed * dt);
  sprite.SetRotationAngle(angle);
  return done;
}

void InfluenceActivatorPuzzleScreen::CalcScene() {
  MinigameScreen::CalcScene();
  // Once the handle has arrived the animation ends and m_solved blocks further turns, but effects
  // are still updated so that their particles can die out.
  if (!IsSolved())
    Animate(FrameTime());
  else
    m_solved = true;
  UpdateEffects();
}

void InfluenceActivatorPuzzleScreen::UpdateEffects() {
  for (auto it = m_moveEffects.begin(); it != m_moveEffects.end();) {
    tsr::ParticleEmitter& emitter = it->second->GetEmitter();
    // Emission stops when the piston leaves m_moving, yet the emitter stays until it is no longer
    // alive; only then is it released and dropped from the map.
    if (std::find(m_moving.begin(), m_moving.end(), it->first) == m_moving.end())
      emitter.SetEmitting(false);
    if (emitter.IsAlive()) {
      ++it;
      continue;
    }
    GetObjects().ReleaseObject(it->second.Get());
    it = m_moveEffects.erase(it);
  }
  CalcInsertEffects();
}

void InfluenceActivatorPuzzleScreen::RenderScene() {
  MinigameScreen::RenderScene();
  // Drawn after the base scene so that the effects lie over it.
  RenderInsertEffects();
}

void InfluenceActivatorPuzzleScreen::Play(tsr::TSonoSound& sound) {
  sound.PlaySound(true);
}

bool InfluenceActivatorPuzzleScreen::IsSolved() const {
  return m_engine.IsSolved() && m_doorHandle->GetSprite()->GetRotationAngle() <= m_openAngle;
}

void InfluenceActivatorPuzzleScreen::SetSolved() {
  m_engine.SetSolved();
  // The six key names are removed whatever the piston count, since the engine now has its
  // activators inserted.
  if (Inventory* inventory = m_gameState->GetInventory()) {
    for (const wchar_t* key : c_KeyItems)
      inventory->RemoveItem(key);
  }
  // Dropping the moves lets the images jump to their ends. The handle is not moved here: Animate
  // turns it in the following frames, and IsSolved follows once it arrives.
  m_moving.clear();
  InitPistons();
  InitActivators();
}

void InfluenceActivatorPuzzleScreen::SetGameState(MinigameState& state) {
  // The images jump to the positions now in the engine. Pistons still listed in m_moving then find
  // themselves at their targets and drop out in the next Animate.
  m_engine.SetGameState(state);
  InitPistons();
  InitActivators();
}

void InfluenceActivatorPuzzleScreen::Recreate(tsr::ProgressInfo progress) {
  RecreateAs<InfluenceActivatorPuzzleScreen>(progress);
}

} // namespace DelveCore
