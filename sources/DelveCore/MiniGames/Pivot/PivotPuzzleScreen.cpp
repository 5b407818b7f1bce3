/*
 * Runs the pivot mechanism on top of a location: input changes the engine at once, and the images
 * follow over later frames. OnInventoryApplied puts a key in, while OnPress finds the key under
 * the pointer and TurnKey turns it, recording a target angle in m_rotating. CalcScene then moves
 * each turning piece towards that angle and its disk strip towards the engine's position.
 * SetSolved and SetGameState skip the animation: they drop the running turns and lay the images
 * out again from the engine. The disk and position counts come from the engine, so its
 * configuration has to be loaded before they are used.
 */
#include <DelveCore/MiniGames/Pivot/PivotPuzzleScreen.h>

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
#include <Tessera/Particles/ParticleEmitter.h>

#include <cmath>

namespace DelveCore {

namespace {

// Below this a turning speed counts as zero and a disk as standing on its target.
const float c_Tolerance = 1e-5f;

// The right and bottom edges are outside, so two rectangles that share an edge never both claim a
// point.
bool Contains(const tsr::RectT<float>& r, const tsr::PointT<float>& p) {
  return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}

} // namespace

PivotPuzzleScreen::PivotPuzzleScreen(Location& location, GameState& gameState, tsr::ScreenManager& manager,
                                     const std::wstring& path, tsr::ProgressInfo progress)
    : KeyItemPuzzleScreen(location, gameState, manager, path, progress) {
  const tsr::TObjectList& objects = GetObjects();
  objects.GetExistingObject(L"PieceDrag", m_drag);
  objects.GetExistingObject(L"PieceDrop", m_drop);
  objects.GetExistingObject(L"PieceDropFalse", m_dropFalse);
  objects.GetExistingObject(L"PieceClick", m_click);
  objects.GetExistingObject(L"DiskMove", m_diskMove);
  // Has to precede the calls below: LoadProperties divides by the position count, LoadImages loops
  // over the disk count, and the two Arrange methods read keys and positions.
  m_engine.LoadConfiguration(*tsr::EasySettings(L"minigames/PivotPuzzle"));
  LoadProperties();
  LoadImages();
  LoadEmitter(L"EmitterSamples/Rotate", m_rotateSample);
  ArrangePieces();
  ArrangeDisks();
  StoreHint();
  // Last: nothing above may leave a listener behind.
  m_superback = ListenToLayer(L"superback");
  m_back = ListenToLayer(L"back");
  ListenToLocation();
}

// Defined here because the header only forward-declares the image, emitter and sound types that
// the members point to.
PivotPuzzleScreen::~PivotPuzzleScreen() = default;

void PivotPuzzleScreen::LoadProperties() {
  const tsr::RefCounterPtr<tsr::SettingsNode> properties = GetPropertiesNode();
  const float pieceTime = SecondsOfTime(*properties, L"PieceRotationTime", 1.0f);
  m_diskTime = SecondsOfTime(*properties, L"DiskRotationTime", 3.0f);
  // Degrees per second, negative for a positive time: 4 positions at 1 second each give -360 / 4 /
  // 1 = -90.
  m_pieceSpeed = -360.0f / static_cast<float>(m_engine.GetDiskPositionsCount()) / pieceTime;
}

void PivotPuzzleScreen::LoadImages() {
  tsr::TObjectList& objects = GetObjects();
  // The object names count from 1 and the vectors from 0, so "Disk1" belongs to engine disk 0.
  for (int i = 1; i <= m_engine.GetDiskCount(); ++i) {
    const std::wstring number = std::to_wstring(i);
    Image holder, piece, disk;
    objects.GetExistingObject(L"PieceHolder" + number, holder);
    objects.GetExistingObject(L"Piece" + number, piece);
    objects.GetExistingObject(L"Disk" + number, disk);
    m_holders.push_back(holder);
    m_pieces.push_back(piece);
    m_disks.push_back(disk);
  }
  // Drawn with the location's layers.
  for (std::size_t i = 0; i < m_disks.size(); ++i) {
    // Taken off the screen's own object list, since OnRenderScene draws them; the vectors keep
    // them referenced.
    objects.ReleaseObject(m_holders[i].Get());
    objects.ReleaseObject(m_pieces[i].Get());
    objects.ReleaseObject(m_disks[i].Get());
    // The clone continues the strip to the right.
    Image clone = static_cast<tsr::TImage*>(m_disks[i]->Clone());
    tsr::RectPlacement& placement = clone->GetSprite()->Placement();
    // One strip width further right, the clone fills the gap that opens when the strip scrolls
    // left, so a translation from -width to 0 shows no hole.
    placement.SetPositionX(placement.GetPosition(false).x +
                           m_disks[i]->GetSprite()->GetPlacementRect(true).GetWidth());
    m_diskClones.push_back(clone);
  }
  // Sized here because ArrangeDisks writes to it by disk index.
  m_scroll.assign(m_disks.size(), 0.0f);
}

float PivotPuzzleScreen::TurnSign() const {
  return m_pieceSpeed > c_Tolerance ? 1.0f : (m_pieceSpeed < -c_Tolerance ? -1.0f : 0.0f);
}

float PivotPuzzleScreen::StepWidth(int index) const {
  // The strip carries all positions side by side: 400 units wide with 4 positions gives a step of
  // 100.
  return static_cast<float>(m_disks[static_cast<std::size_t>(index)]->GetSprite()->GetWidth()) /
         static_cast<float>(m_engine.GetDiskPositionsCount());
}

void PivotPuzzleScreen::SetDiskScroll(int index, float translation) {
  const std::size_t i = static_cast<std::size_t>(index);
  // Keeps the stored scroll and both images in step; AnimateDisk alone lets them differ, by
  // rounding.
  m_scroll[i] = translation;
  m_disks[i]->GetSprite()->Placement().SetTranslationX(translation);
  m_diskClones[i]->GetSprite()->Placement().SetTranslationX(translation);
}

void PivotPuzzleScreen::ArrangePieces() {
  // Signed like the animation, so a redrawn key stands where turning would have brought it: with 4
  // positions and a negative speed, position 3 gives 3 * -90 = -270 degrees.
  const float step = 360.0f / static_cast<float>(m_engine.GetDiskPositionsCount()) * TurnSign();
  for (std::size_t i = 0; i < m_pieces.size(); ++i) {
    const int index = static_cast<int>(i);
    tsr::TImage& piece = *m_pieces[i];
    if (!m_engine.IsKeyActive(index)) {
      // Disabled pieces are skipped by OnRenderScene, so a missing key leaves just its holder
      // visible.
      piece.SetEnabled(false);
      continue;
    }
    piece.SetEnabled(true);
    tsr::Sprite& holder = *m_holders[i]->GetSprite();
    // Copies the holder's whole placement first; the angle is set afterwards on both so that they
    // turn as one.
    piece.GetSprite()->Placement() = holder.Placement();
    const float angle = static_cast<float>(m_engine.GetDiskPosition(index)) * step;
    piece.GetSprite()->SetRotationAngle(angle);
    holder.SetRotationAngle(angle);
  }
}

void PivotPuzzleScreen::ArrangeDisks() {
  for (std::size_t i = 0; i < m_disks.size(); ++i) {
    const int index = static_cast<int>(i);
    // Higher positions lie further left: at a step of 100, position 3 is a scroll of -300.
    SetDiskScroll(index, static_cast<float>(m_engine.GetDiskPosition(index)) * -StepWidth(index));
  }
}

void PivotPuzzleScreen::StopTurning() {
  // Leaves pieces and disks wherever they were in mid-turn, so callers arrange both afterwards.
  // Rotation effects need no call here: UpdateEffects stops them once their index is gone from the
  // map.
  m_rotating.clear();
  m_diskMove->StopSound();
}

void PivotPuzzleScreen::StoreHint() {
  std::wstring id;
  GetInstructionsId(id);
  // The hint depends on whether all keys are in, so it is stored again whenever that may have
  // changed: at construction, after the last key and with a new state.
  m_gameState->SetNextLevelHint(id);
}

void PivotPuzzleScreen::GetInstructionsId(std::wstring& id) const {
  id = m_engine.AreAllKeysActive() ? L"instructions/PivotPuzzle/RotateKeys"
                                   : L"instructions/PivotPuzzle/InsertKeys";
}

void PivotPuzzleScreen::OnRenderScene(LocLayer& layer, e_RenderZOrder order) {
  // One render order is picked so that the images are drawn in that pass and not in the others.
  if (order != e_RenderZOrder_LayerOver)
    return;
  if (&layer == m_superback.Get()) {
    for (std::size_t i = 0; i < m_disks.size(); ++i) {
      m_disks[i]->Render();
      m_diskClones[i]->Render();
    }
  }
  if (&layer == m_back.Get()) {
    for (const Image& holder : m_holders)
      holder->Render();
    for (const Image& piece : m_pieces) {
      if (piece->IsEnabled())
        piece->Render();
    }
  }
}

void PivotPuzzleScreen::OnInventoryApplied(Location& /*location*/, ApplyInventoryEvent* event) {
  const int index = m_engine.GetKeyIndex(event->itemName);
  // An item that is no key, or whose key is already in, is left in the inventory.
  if (index < 0 || m_engine.IsKeyActive(index))
    return;
  const tsr::RectT<float> holder =
      m_holders[static_cast<std::size_t>(index)]->GetSprite()->GetPlacementRect(true);
  const tsr::CoordConv& conv = GetCoordConv();
  // Either point of the event may hit the holder. Both are in window coordinates and the holder in
  // world coordinates, hence the conversion.
  if (!Contains(holder, conv.WindowToWorld(event->firstPoint)) &&
      !Contains(holder, conv.WindowToWorld(event->secondPoint)))
    return;
  m_engine.ActivateKey(index);
  // Asked after ActivateKey, so the answer includes the key just inserted.
  const bool all = m_engine.AreAllKeysActive();
  if (all)
    ShowInstructions(1.0f);
  tsr::TImage& piece = *m_pieces[static_cast<std::size_t>(index)];
  piece.SetEnabled(true);
  piece.GetSprite()->Placement() = m_holders[static_cast<std::size_t>(index)]->GetSprite()->Placement();
  piece.GetSprite()->SetRotationAngle(0.0f);
  m_drop->PlaySound(true);
  StartInsertEffect(piece.GetSprite()->GetPlacementRect(true));
  TakeItem(*event);
  if (all) {
    StoreHint();
    ShowInstructions(0.0f);
  }
}

void PivotPuzzleScreen::OnMouseButtonDown(tsr::MouseInput& /*input*/,
                                          const tsr::MouseInputButtonEvent& event) {
  if (event.GetButton() == tsr::e_MouseButton_Left)
    OnPress(event.GetHitTestInfo());
}

void PivotPuzzleScreen::OnTouchesBegan(tsr::TouchInput& /*input*/, const tsr::TouchInfoList& touches) {
  for (const tsr::TouchInfo& touch : touches) {
    if (touch.GetTouchPhase() == tsr::e_TouchPhase_Began) {
      OnPress(touch.GetHitTestInfo());
      // Just the first touch that began counts, so one event turns at most one key.
      return;
    }
  }
}

void PivotPuzzleScreen::OnPress(const tsr::MouseHitTestInfo& info) {
  const tsr::PointT<float> world = GetCoordConv().WindowToWorld(info.GetMousePosition());
  for (std::size_t i = 0; i < m_pieces.size(); ++i) {
    if (!Contains(m_pieces[i]->GetSprite()->GetPlacementRect(true), world))
      continue;
    if (m_engine.IsKeyActive(static_cast<int>(i)))
      TurnKey(static_cast<int>(i));
    // The first piece under the point takes the press, even if its key is missing; pieces behind
    // it are not tried.
    return;
  }
}

void PivotPuzzleScreen::TurnKey(int index) {
  // RotateKey changes the engine, so it must come after the solved test: once the last disk
  // reaches 0, further clicks cannot move it away, even while the images are still turning.
  if (m_engine.IsSolved() || !m_engine.RotateKey(index))
    return;
  const std::size_t i = static_cast<std::size_t>(index);
  const auto pending = m_rotating.find(index);
  // A click during a turn adds to the pending target, not to the current angle. With 4 positions,
  // a key at -30 on its way to -90 gets the target -180, and no click is lost.
  const float start =
      pending != m_rotating.end() ? pending->second : m_pieces[i]->GetSprite()->GetRotationAngle();
  m_rotating[index] = start + 360.0f / static_cast<float>(m_engine.GetDiskPositionsCount()) * TurnSign();
  if (m_rotateSample) {
    tsr::Sprite& disk = *m_disks[i]->GetSprite();
    tsr::RectT<float> r = disk.GetPlacementRect(true);
    // Takes the scroll out again so the effect stays put while the strip moves. With a rectangle
    // from 0 to 400 and a scroll of -100, the left edge becomes 100 and the effect sits at 100 +
    // 400 / 4 * 0.5 = 150, the middle of the first position.
    const float scroll = disk.Placement().GetTranslation().x;
    r.left -= scroll;
    r.right -= scroll;
    Emitter effect = static_cast<tsr::TParticleEmitter*>(m_rotateSample->Clone());
    effect->GetEmitter()
        .Placement()
        .SetPositionOrigin(tsr::RelPosOrigin())
        .SetPosition(tsr::PointT<float>(
            r.left + (r.right - r.left) / static_cast<float>(m_engine.GetDiskPositionsCount()) * 0.5f,
            r.top));
    // Replaces an effect still running for the same key.
    m_rotateEffects[index] = effect;
  }
  m_click->PlaySound(true);
  m_diskMove->PlaySound(true);
}

void PivotPuzzleScreen::CalcScene() {
  MinigameScreen::CalcScene();
  // The flag waits for a frame that starts with no turn left, so the last key and disk are in
  // place before IsSolved reports it. A state that is already solved gets it in the next frame.
  if (!m_rotating.empty() || !m_engine.IsSolved())
    Animate(FrameTime());
  else
    m_solvedSeen = true;
  UpdateEffects();
}

void PivotPuzzleScreen::Animate(float dt) {
  for (auto it = m_rotating.begin(); it != m_rotating.end();) {
    // Both results are taken before the test, so a finished piece does not keep its disk from
    // moving on, or the reverse.
    const bool pieceDone = AnimatePiece(it->first, it->second, dt);
    const bool diskDone = AnimateDisk(it->first, dt);
    if (!pieceDone || !diskDone) {
      ++it;
      continue;
    }
    const std::size_t i = static_cast<std::size_t>(it->first);
    // Drops full turns so the angle does not grow with every click, and rounds to whole degrees:
    // -360 becomes 0 and -90 stays -90.
    const float angle = std::floor(std::fmod(m_pieces[i]->GetSprite()->GetRotationAngle(), 360.0f) + 0.5f);
    m_pieces[i]->GetSprite()->SetRotationAngle(angle);
    m_holders[i]->GetSprite()->SetRotationAngle(angle);
    it = m_rotating.erase(it);
    // All disks share one sound, so it stops with the last turn and not with the first.
    if (m_rotating.empty())
      m_diskMove->StopSound();
  }
}

bool PivotPuzzleScreen::AnimatePiece(int index, float target, float dt) {
  const std::size_t i = static_cast<std::size_t>(index);
  float angle = m_pieces[i]->GetSprite()->GetRotationAngle() + dt * m_pieceSpeed;
  // Multiplying both sides by the speed makes one comparison serve both directions: at -90 degrees
  // per second and a target of -90, an angle of -89 gives 8010 < 8100 and goes on, while -91 gives
  // 8190 and stops. A speed of 0 is done at once.
  const bool done = angle * m_pieceSpeed >= target * m_pieceSpeed;
  if (done)
    angle = target;
  m_pieces[i]->GetSprite()->SetRotationAngle(angle);
  m_holders[i]->GetSprite()->SetRotationAngle(angle);
  return done;
}

// The strip always scrolls left, by one position in the disk rotation time,
// and wraps by its width; drawn at whole units.
bool PivotPuzzleScreen::AnimateDisk(int index, float dt) {
  const std::size_t i = static_cast<std::size_t>(index);
  const float step = StepWidth(index);
  const float width = static_cast<float>(m_disks[i]->GetSprite()->GetWidth());
  // Read from the engine in each frame, so another click during the turn simply moves the target
  // on.
  const float target = static_cast<float>(m_engine.GetDiskPosition(index)) * -step;
  const float current = m_scroll[i];
  if (std::fabs(current - target) < c_Tolerance)
    return true;
  // With a step of 100 and 3 seconds per position the strip moves about 33 units a second.
  const float move = step / m_diskTime * dt;
  // A whole turn or more in one frame passes the target whatever the wrap.
  if (move >= width) {
    SetDiskScroll(index, target);
    return true;
  }
  float x = current - move;
  if (x < -width)
    x += width;
  const bool wrapped = x > current;
  // The target is passed if it lies between the old and new scroll, wrap included. From position 3
  // to 0 at width 400, the scroll runs from -300 past -400, wraps to just under 0, and the target
  // 0 is then at or right of it.
  if ((current > target && (target >= x || wrapped)) || (target > current && wrapped && target >= x)) {
    SetDiskScroll(index, target);
    return true;
  }
  // The unrounded value is kept because a frame may move less than one unit; rounding it here
  // would distort the speed.
  m_scroll[i] = x;
  const float drawn = std::floor(x + 0.5f);
  m_disks[i]->GetSprite()->Placement().SetTranslationX(drawn);
  m_diskClones[i]->GetSprite()->Placement().SetTranslationX(drawn);
  return false;
}

void PivotPuzzleScreen::UpdateEffects() {
  CalcInsertEffects();
  for (auto it = m_rotateEffects.begin(); it != m_rotateEffects.end();) {
    it->second->CalcScene();
    tsr::ParticleEmitter& emitter = it->second->GetEmitter();
    // A finished turn only stops the emission; the effect stays until its last particles are gone.
    if (!m_rotating.count(it->first))
      emitter.SetEmitting(false);
    if (emitter.IsAlive())
      ++it;
    else
      it = m_rotateEffects.erase(it);
  }
}

void PivotPuzzleScreen::RenderScene() {
  MinigameScreen::RenderScene();
  for (const auto& effect : m_rotateEffects)
    effect.second->GetEmitter().Render();
  RenderInsertEffects();
}

bool PivotPuzzleScreen::IsSolved() const {
  // The flag alone is not enough: SetGameState does not clear it, so the engine is asked as well.
  return m_solvedSeen && m_engine.IsSolved();
}

void PivotPuzzleScreen::SetSolved() {
  m_engine.SetSolved();
  // The puzzle can be solved this way with keys still in the inventory, so every key item is
  // removed there.
  if (Inventory* inventory = m_gameState->GetInventory()) {
    for (const std::wstring& key : m_engine.GetKeyItems())
      inventory->RemoveItem(key);
  }
  StopTurning();
  ArrangePieces();
  ArrangeDisks();
}

void PivotPuzzleScreen::SetGameState(MinigameState& state) {
  m_engine.SetGameState(state);
  // Laid out from the engine and not from the argument, since the engine may have replaced a
  // damaged state with a new game.
  StopTurning();
  ArrangePieces();
  ArrangeDisks();
  StoreHint();
}

void PivotPuzzleScreen::Recreate(tsr::ProgressInfo progress) {
  RecreateAs<PivotPuzzleScreen>(progress);
}

} // namespace DelveCore
