/*
 * Plays the block-removal puzzle on screen: the engine holds the rules and the board, and a grid
 * of cell images mirrors it. A click changes the engine at once, and the images catch up over
 * later frames. The group shrinks away, then one settling step is taken from the engine and its
 * moves are animated, until a step moves nothing. A hint plays engine clicks through the same path
 * and is taken back afterwards. Undo, restart, loading and the end of a hint rebuild the images
 * from the engine's field, which also ends a running animation.
 */
#include <DelveCore/MiniGames/Collapse/CollapsePuzzleScreen.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TMessage.h>
#include <Tessera/Game/Objects/TPanel.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/Objects/TSonoSound.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/SpriteAnimator.h>
#include <Tessera/Particles/ParticleEmitter.h>
#include <Tessera/Window/TouchInput.h>

#include <algorithm>
#include <cmath>

namespace DelveCore {

namespace {

using Point = tsr::PointT<int>;
using PointF = tsr::PointT<float>;

// Stands for "no cell": hit tests return it for a miss, and HilightCells takes it as a request to
// clear the highlight only.
const Point c_NoCell(-1, -1);

// Left and top edges count as inside, right and bottom do not, so a point on the border of two
// touching blocks belongs to just one of them.
bool Contains(const tsr::RectT<float>& r, const PointF& p) {
  return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}

tsr::RectT<float> ScaledRect(const tsr::TImage& image) {
  return image.GetSprite()->GetScaledRect(true);
}

PointF RectCentre(const tsr::RectT<float>& r) {
  return PointF((r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f);
}

template <class T>
void Lookup(const tsr::TObjectList& objects, const wchar_t* name, tsr::RefCounterPtr<T>& object) {
  objects.GetExistingObject<T>(name, object);
}

} // namespace

// The order matters: the engine needs its configuration before InitGameField reads the field, and
// CreateCellSamples must have measured a cell before the move speed is computed from its width.
CollapsePuzzleScreen::CollapsePuzzleScreen(tsr::ScreenManager& manager, const std::wstring& path,
                                           tsr::ProgressInfo progress)
    : MinigameScreen(manager, progress, tsr::TScreenSettings(path, tsr::e_TScreenType_Popup, nullptr)),
      m_path(path) {
  m_engine.LoadConfiguration(*tsr::EasySettings(L"minigames/CollapsePuzzle"));
  const tsr::TObjectList& objects = GetObjects();
  Lookup(objects, L"Board", m_board);
  Lookup(objects, L"NoMoreMoves", m_noMoreMoves);
  Lookup(objects, L"MouseOver", m_mouseOver);
  Lookup(objects, L"BlocksDissolve", m_dissolve);
  Lookup(objects, L"BlocksFall", m_fall);
  Lookup(objects, L"BlocksMerge", m_merge);
  Lookup(objects, L"Undo", m_undo);
  CreateCellSamples();

  const tsr::RefCounterPtr<tsr::SettingsNode> properties = GetPropertiesNode();
  m_disappearSpeed = properties->Get(L"BlockDisappearSpeed", 0.25f);
  m_disappearMinSize = properties->Get(L"BlockDisappearMinSize", 4.0f);
  m_hilightColor = properties->Get(L"BlockHilightColor", tsr::Color(128, 128, 128, 255));
  // The setting counts cells, the member world units: with the default 10 and samples 32 wide, a
  // block covers 320 units per unit of frame time.
  m_moveSpeed = properties->Get(L"BlockMoveSpeed", 10.0f) * m_cellWidth;
  m_hintTime = properties->Get(L"HintHilightTime", 1.0f);
  InitGameField();
  tsr::RefCounterPtr<tsr::SettingsNode> effect;
  if (GetObjectNode().GetChild(L"EmitterSamples/CollapseEffect", true, effect))
    m_emitterSample = new tsr::TParticleEmitter(*this, *effect);
}

CollapsePuzzleScreen::~CollapsePuzzleScreen() {
  ClearGameField();
}

// Loads one sample image per colour from the board's own node. The object name is the key, so it
// must equal the colour string the engine's cells carry.
void CollapsePuzzleScreen::CreateCellSamples() {
  m_sampleList = tsr::TObjectList::CreateOneType(
      *this, m_board->GetObjectNode().GetPath() + L"/SampleImages/TImage", tsr::ProgressInfo::NoProgress());
  for (const tsr::RefCounterPtr<tsr::TObject>& object : m_sampleList->GetObjectVector()) {
    tsr::TImage* image = dynamic_cast<tsr::TImage*>(object.Get());
    if (!image)
      continue;
    m_samples[image->GetObjectName()] = image;
    // Both sizes are zero only until an image has been measured, so the first sample sets the cell
    // size for the whole board.
    if (m_cellWidth == 0 && m_cellHeight == 0) {
      m_cellWidth = static_cast<float>(image->GetSprite()->GetWidth());
      m_cellHeight = static_cast<float>(image->GetSprite()->GetHeight());
    }
  }
}

// Row 0 is the bottom row while y grows downward, so rows are flipped: at height 16, row 0 lies 15
// cell heights below the board offset and row 15 lies right on it.
PointF CollapsePuzzleScreen::CellTranslation(int column, int row) const {
  const int height = m_engine.GetGameFieldSize().y;
  return PointF(m_boardOffset.x + column * m_cellWidth, m_boardOffset.y + (height - 1 - row) * m_cellHeight);
}

// Takes the images out of the screen's object list and drops the animation and hint state with
// them. A removed block is held in m_disappearing and no longer in m_cells, so no image is
// released twice.
void CollapsePuzzleScreen::ClearGameField() {
  for (auto& row : m_cells) {
    for (Image& image : row) {
      if (image)
        GetObjects().ReleaseObject(image.Get());
    }
  }
  for (Image& image : m_disappearing)
    GetObjects().ReleaseObject(image.Get());
  m_cells.clear();
  m_hilighted.clear();
  m_disappearing.clear();
  m_moves.clear();
  m_hintSteps.clear();
  m_animating = false;
  m_hintPlaying = false;
  m_hintClicks = 0;
  m_beforeHint = nullptr;
}

// The cell images live in the screen's list, right after the board panel,
// placed over the panel's rectangle.
void CollapsePuzzleScreen::InitGameField() {
  StopSounds();
  ClearGameField();
  const CollapseField field = m_engine.GetGameField();
  const tsr::RectT<float> board = m_board->GetPlacementRect(true);
  std::vector<Image> added;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // The grid keeps the field's shape, indexed by row and then column. Empty cells, and colours
    // without a sample, stay null.
    m_cells.emplace_back(field[i].size());
    for (std::size_t j = 0; j < field[i].size(); ++j) {
      const CollapseCell& cell = field[i][j];
      auto sample = m_samples.find(cell.colour);
      if (cell.kind == e_CollapseCellKind_Empty || sample == m_samples.end())
        continue;
      Image image = static_cast<tsr::TImage*>(sample->second->Clone());
      // Worked out from a fresh clone before it is moved, as the shift that brings its own corner
      // onto the board's corner. Later boards reuse the stored offset.
      if (m_boardOffset == PointF()) {
        const tsr::RectT<float> own = image->GetSprite()->GetPlacementRect(true);
        m_boardOffset = PointF(board.left - own.left, board.top - own.top);
      }
      image->GetSprite()->Placement().SetTranslation(
          CellTranslation(static_cast<int>(j), static_cast<int>(i)));
      m_cells[i][j] = image;
      added.push_back(image);
    }
  }
  // In front of whatever follows the board.
  const auto& all = GetObjects().GetObjectVector();
  auto board_it = std::find(all.begin(), all.end(), tsr::RefCounterPtr<tsr::TObject>(m_board.Get()));
  // Null when the board is the last object or is not in the list.
  tsr::TObject* position =
      board_it != all.end() && board_it + 1 != all.end() ? (board_it + 1)->Get() : nullptr;
  GetObjects().AddObjects(added, position);
}

// Points carry the column in x and the row in y. Outside the board the result is a shared dummy,
// cleared on each call, so a stray write to it is forgotten by the next one.
CollapsePuzzleScreen::Image& CollapsePuzzleScreen::CellImage(const Point& cell) {
  static Image none;
  none = nullptr;
  if (cell.y < 0 || cell.y >= static_cast<int>(m_cells.size()) || cell.x < 0 ||
      cell.x >= static_cast<int>(m_cells[static_cast<std::size_t>(cell.y)].size()))
    return none;
  return m_cells[static_cast<std::size_t>(cell.y)][static_cast<std::size_t>(cell.x)];
}

// Tests the images where they are drawn now, so an empty cell is never hit.
Point CollapsePuzzleScreen::HitTest(const Point& windowPoint) const {
  const PointF p = GetCoordConv().WindowToWorld(windowPoint);
  for (std::size_t i = 0; i < m_cells.size(); ++i) {
    for (std::size_t j = 0; j < m_cells[i].size(); ++j) {
      if (m_cells[i][j] && Contains(ScaledRect(*m_cells[i][j]), p))
        return Point(static_cast<int>(j), static_cast<int>(i));
    }
  }
  return c_NoCell;
}

bool CollapsePuzzleScreen::GetCellWindowPoint(const Point& cell, Point& point) const {
  if (cell.y < 0 || cell.y >= static_cast<int>(m_cells.size()) || cell.x < 0 ||
      cell.x >= static_cast<int>(m_cells[static_cast<std::size_t>(cell.y)].size()))
    return false;
  const Image& image = m_cells[static_cast<std::size_t>(cell.y)][static_cast<std::size_t>(cell.x)];
  if (!image)
    return false;
  const PointF centre = GetCoordConv().WorldToWindowFloat(RectCentre(ScaledRect(*image)));
  point = Point(static_cast<int>(centre.x), static_cast<int>(centre.y));
  return true;
}

// The old highlight is removed first, through the stored images and not their cells, since those
// may have changed meanwhile. A group too small to remove gets no highlight.
void CollapsePuzzleScreen::HilightCells(const Point& cell) {
  for (Image& image : m_hilighted)
    image->GetSprite()->SetColor(tsr::Color::White(), tsr::e_EnvColorMode_Modulate);
  m_hilighted.clear();
  CollapsePuzzleEngine::Points group;
  if (cell == c_NoCell || !m_engine.HitTest(cell, group))
    return;
  for (const Point& p : group) {
    if (Image& image = CellImage(p)) {
      image->GetSprite()->SetColor(m_hilightColor, tsr::e_EnvColorMode_Add);
      m_hilighted.push_back(image);
    }
  }
}

void CollapsePuzzleScreen::HilightUnderMouse() {
  HilightCells(HitTest(GetWindow().GetMouseInput().GetMousePosition()));
}

void CollapsePuzzleScreen::OnMove(const Point& windowPoint) {
  if (m_animating || m_hintPlaying) {
    HilightCells(c_NoCell);
    m_mouseOver->StopSound();
    m_hovered = c_NoCell;
    return;
  }
  const Point cell = HitTest(windowPoint);
  HilightCells(cell);
  // Stopping here when the pointer enters another cell makes the sound start afresh below; within
  // the same cell it simply plays on.
  if (cell != m_hovered)
    m_mouseOver->StopSound();
  if (cell != c_NoCell) {
    if (!m_mouseOver->IsPlayingSound())
      m_mouseOver->PlaySound(true);
  } else {
    m_mouseOver->StopSound();
  }
  m_hovered = cell;
}

// The player's clicks are dropped while blocks move or a hint runs. The hint itself calls
// ClickCell directly and so is not held back by this check.
void CollapsePuzzleScreen::OnClick(const Point& windowPoint) {
  if (m_animating || m_hintPlaying)
    return;
  const Point cell = HitTest(windowPoint);
  if (cell != c_NoCell)
    ClickCell(cell);
}

// The group must be collected before the engine's Click, which changes the field it is read from.
// On success its images belong to m_disappearing alone; their cells are emptied so that falling
// blocks can take them.
void CollapsePuzzleScreen::ClickCell(const Point& cell) {
  HilightCells(c_NoCell);
  CollapsePuzzleEngine::Points group;
  if (m_engine.HitTest(cell, group)) {
    for (const Point& p : group) {
      if (Image& image = CellImage(p)) {
        m_disappearing.push_back(image);
        StartEmitter(*image);
      }
    }
  }
  if (m_engine.Click(cell)) {
    for (const Point& p : group)
      CellImage(p) = nullptr;
    m_animating = true;
    // Counted so that RewindHint undoes exactly the clicks the hint made and none of the player's.
    if (m_hintPlaying)
      ++m_hintClicks;
  } else {
    m_disappearing.clear();
  }
}

// Advances the engine's field by one settling step and collects the moves the images still have to
// make. Returns false once the board is at rest.
bool CollapsePuzzleScreen::StepProcess() {
  const int result = m_engine.Process(m_moves);
  if (result == 1) {
    m_fall->PlaySound(true);
    m_merge->StopSound();
  } else if (result == 2) {
    m_fall->StopSound();
    m_merge->PlaySound(true);
  } else {
    m_fall->StopSound();
    m_merge->StopSound();
  }
  return result != 0;
}

void CollapsePuzzleScreen::AnimateDisappear(float dt) {
  if (!m_disappearing.empty() && !m_dissolve->IsPlayingSound())
    m_dissolve->PlaySound(true);
  for (auto it = m_disappearing.begin(); it != m_disappearing.end();) {
    tsr::Sprite& sprite = *(*it)->GetSprite();
    tsr::AnimateScaling(sprite, m_disappearSpeed, m_disappearSpeed, dt);
    if (sprite.GetScaledRect(true).GetWidth() < m_disappearMinSize) {
      // The emitter is looked up by the image's centre, so this must come before the image is
      // released and relies on the shrinking to keep that centre in place.
      StopEmitter(**it);
      (*it)->SetEnabled(false);
      GetObjects().ReleaseObject(it->Get());
      it = m_disappearing.erase(it);
    } else {
      ++it;
    }
  }
}

void CollapsePuzzleScreen::AnimateMove(float dt) {
  const float step = m_moveSpeed * dt;
  // Written into the grid at once, a block going from row 3 to row 2 could be picked up again by a
  // later entry that moves row 2 to row 1.
  std::vector<std::pair<Point, Image>> arrived;
  for (auto it = m_moves.begin(); it != m_moves.end();) {
    const Point from = it->first;
    const Point to = it->second;
    Image image = CellImage(from);
    // A move without an image is dropped; left in the list, it would keep the animation from ever
    // ending.
    if (!image) {
      it = m_moves.erase(it);
      continue;
    }
    tsr::RectPlacement& placement = image->GetSprite()->Placement();
    const PointF target = CellTranslation(to.x, to.y);
    PointF t = placement.GetTranslation();
    // Stops exactly at the goal, however long the frame: from 100 to 108 with a step of 5 gives
    // 105, then 108.
    auto approach = [step](float value, float goal) {
      if (value < goal)
        return std::min(goal, value + step);
      return std::max(goal, value - step);
    };
    t = PointF(approach(t.x, target.x), approach(t.y, target.y));
    placement.SetTranslation(t);
    if (std::fabs(t.x - target.x) < 1e-5f && std::fabs(t.y - target.y) < 1e-5f) {
      CellImage(from) = nullptr;
      arrived.emplace_back(to, image);
      it = m_moves.erase(it);
    } else {
      ++it;
    }
  }
  // Placed after the loop: a block may move into a cell another one leaves.
  for (auto& entry : arrived)
    CellImage(entry.first) = entry.second;
}

// One phase runs per frame: shrinking first, then the moves of the current step, then the request
// for the next step. The engine is not asked for more while images are still under way.
void CollapsePuzzleScreen::Animate(float dt) {
  if (!m_disappearing.empty()) {
    AnimateDisappear(dt);
    if (m_disappearing.empty()) {
      m_dissolve->StopSound();
      m_animating = StepProcess();
    }
  } else if (!m_moves.empty()) {
    AnimateMove(dt);
  } else {
    m_animating = StepProcess();
  }
  // Runs once the board has come to rest. The solved test comes first because a cleared board has
  // no moves left either, and a hint's own dead end or finish must not raise the message.
  if (!m_animating && !m_hintPlaying) {
    HilightUnderMouse();
    if (!m_engine.IsSolved() && !m_engine.HasMoreMoves())
      NoMoreMoves();
  }
}

void CollapsePuzzleScreen::StartEmitter(const tsr::TImage& image) {
  if (!m_emitterSample)
    return;
  Emitter emitter = static_cast<tsr::TParticleEmitter*>(m_emitterSample->Clone());
  emitter->GetEmitter()
      .Placement()
      .SetPositionOrigin(tsr::RelPosOrigin())
      .SetPosition(RectCentre(ScaledRect(image)));
  emitter->GetEmitter().SetEmitting(true);
  m_emitters.push_back(emitter);
}

// Only stops new particles; CalcScene drops the emitter once its remaining ones have died.
void CollapsePuzzleScreen::StopEmitter(const tsr::TImage& image) {
  const PointF centre = RectCentre(ScaledRect(image));
  for (const Emitter& emitter : m_emitters) {
    const PointF at = emitter->GetEmitter().Placement().GetPosition(false);
    if (std::fabs(at.x - centre.x) < 1e-5f && std::fabs(at.y - centre.y) < 1e-5f) {
      emitter->GetEmitter().SetEmitting(false);
      return;
    }
  }
}

void CollapsePuzzleScreen::NoMoreMoves() {
  // The message asks whether to start again; otherwise the board stays, with undo.
  if (GetScreenManager().ShowMessage(m_noMoreMoves->GetMessageDefinition(), 0.0, tsr::mr_Cancel, true) ==
      tsr::mr_Yes)
    Restart();
}

void CollapsePuzzleScreen::Help() {
  // A second hint starts over from the board the first one found.
  if (m_hintPlaying)
    RewindHint();
  // The hint plays from the board as it lies once the last click has settled.
  if (m_animating)
    SettleAtOnce();
  CollapsePuzzleEngine::Points path;
  if (!m_engine.GetHelp(path)) {
    NoMoreMoves();
    return;
  }
  HilightCells(c_NoCell);
  // Taken before the first hint click, so that saving during the hint can write the player's own
  // board.
  m_beforeHint = CopyOfState();
  m_hintSteps = path;
  m_hintPlaying = true;
  m_hintTimer = 0.0f;
}

// Each step loads the timer, highlights its group while the timer runs down, and clicks at zero.
// With a hint time of 1.0 and frames of 0.4 the timer goes 1.0, 0.6, 0.2, 0, and the click falls
// in the fourth frame. When the steps run out, the player's board is brought back.
void CollapsePuzzleScreen::PlayHint(float dt) {
  if (m_hintSteps.empty()) {
    RewindHint();
    return;
  }
  if (m_hintTimer <= 0) {
    m_hintTimer = m_hintTime;
    return;
  }
  m_hintTimer = std::max(0.0f, m_hintTimer - dt);
  if (m_hintTimer > 0) {
    HilightCells(m_hintSteps.front());
    return;
  }
  const Point step = m_hintSteps.front();
  m_hintSteps.erase(m_hintSteps.begin());
  ClickCell(step);
}

// The undo steps must come before InitGameField, which resets the click count and ends the hint.
void CollapsePuzzleScreen::RewindHint() {
  for (; m_hintClicks > 0; --m_hintClicks)
    m_engine.Undo();
  InitGameField();
  HilightUnderMouse();
}

// The engine already holds the click's result, so only the remaining settling steps are applied to
// its field; the rebuilt images then replace those still moving.
void CollapsePuzzleScreen::SettleAtOnce() {
  CollapsePuzzleEngine::Settle(m_engine.GetState().field);
  InitGameField();
  HilightUnderMouse();
}

// Copies by saving to an XML node and loading it again, so the copy holds what a saved game would
// hold.
tsr::RefCounterPtr<CollapseState> CollapsePuzzleScreen::CopyOfState() const {
  tsr::RefCounterPtr<tsr::XmlNode> saved;
  tsr::XmlFactory::CreateNewRoot(L"Collapse", saved);
  m_engine.GetGameState().Save(*saved);
  tsr::RefCounterPtr<CollapseState> copy = new CollapseState;
  copy->Load(*saved);
  return copy;
}

void CollapsePuzzleScreen::Undo() {
  // The hint's clicks are not the player's: they go first.
  if (m_hintPlaying)
    RewindHint();
  if (!m_engine.Undo())
    return;
  InitGameField();
  HilightUnderMouse();
  // Played after InitGameField, because that call stops this sound too.
  m_undo->PlaySound(true);
}

void CollapsePuzzleScreen::Restart() {
  m_engine.RestartGame();
  InitGameField();
  HilightUnderMouse();
  m_undo->PlaySound(true);
}

void CollapsePuzzleScreen::StopSounds() {
  for (tsr::TSonoSound* sound :
       {m_mouseOver.Get(), m_dissolve.Get(), m_fall.Get(), m_merge.Get(), m_undo.Get()})
    sound->StopSound();
}

bool CollapsePuzzleScreen::IsSolved() const {
  // Not while a hint demonstrates its clicks, nor before the last blocks
  // and their effects are gone.
  return !m_hintPlaying && !m_animating && m_emitters.empty() && m_engine.GetGameState().IsSolved();
}

void CollapsePuzzleScreen::WriteGameState(tsr::XmlNode& node) {
  if (m_hintPlaying && m_beforeHint) {
    // The copy dates from the start of the hint, so the current skip progress is carried over
    // before saving.
    m_beforeHint->SetSkipProgress(GetGameState().GetSkipProgress());
    m_beforeHint->Save(node);
    return;
  }
  if (!m_animating) {
    MinigameScreen::WriteGameState(node);
    return;
  }
  // A click's blocks are still on their way: the board is stored as they
  // will lie.
  const tsr::RefCounterPtr<CollapseState> settled = CopyOfState();
  CollapsePuzzleEngine::Settle(settled->field);
  settled->Save(node);
}

void CollapsePuzzleScreen::SetSolved() {
  m_hintPlaying = false;
  m_engine.SetSolved();
  InitGameField();
}

void CollapsePuzzleScreen::SetGameState(MinigameState& state) {
  m_engine.SetGameState(state);
  InitGameField();
  HilightUnderMouse();
}

// The hint is rewound before any settling: SettleAtOnce clears the click count, which would leave
// the hint's clicks in the player's game.
void CollapsePuzzleScreen::Recreate(tsr::ProgressInfo progress) {
  // The new screen starts idle, over the player's settled board.
  if (m_hintPlaying)
    RewindHint();
  if (m_animating)
    SettleAtOnce();
  RecreateWith<CollapsePuzzleScreen>(GetScreenManager(), m_path, progress);
}

void CollapsePuzzleScreen::CalcScene() {
  MinigameScreen::CalcScene();
  const float dt = FrameTime();
  // The animation goes first, so a hint waits for its last click to settle before it counts down
  // to the next.
  if (m_animating)
    Animate(dt);
  else if (m_hintPlaying)
    PlayHint(dt);
  for (auto it = m_emitters.begin(); it != m_emitters.end();) {
    (*it)->CalcScene();
    it = (*it)->GetEmitter().IsAlive() ? it + 1 : m_emitters.erase(it);
  }
}

// The effects are drawn after the rest of the scene and so appear over the blocks.
void CollapsePuzzleScreen::RenderScene() {
  MinigameScreen::RenderScene();
  for (const Emitter& emitter : m_emitters)
    emitter->Render();
}

// The shortcuts need no check for a running animation, since these actions deal with one
// themselves.
void CollapsePuzzleScreen::OnKeyDown(tsr::KeyboardInput& input, tsr::e_Key key) {
  if (!input.IsKeyDown(tsr::e_Key_Control))
    return;
  if (key == tsr::e_Key_Z)
    Undo();
  else if (key == tsr::e_Key_R)
    Restart();
  else if (key == tsr::e_Key_H)
    Help();
}

void CollapsePuzzleScreen::OnMouseButtonDown(tsr::MouseInput& /*input*/,
                                             const tsr::MouseInputButtonEvent& event) {
  OnClick(event.GetHitTestInfo().GetMousePosition());
}

void CollapsePuzzleScreen::OnMouseMove(tsr::MouseInput& /*input*/, const tsr::MouseHitTestInfo& info) {
  OnMove(info.GetMousePosition());
}

void CollapsePuzzleScreen::OnTouchesBegan(tsr::TouchInput& /*input*/, const tsr::TouchInfoList& touches) {
  if (const tsr::TouchInfo* touch = tsr::FirstTouchInPhase(touches, tsr::e_TouchPhase_Began))
    OnClick(touch->GetHitTestInfo().GetMousePosition());
}

void CollapsePuzzleScreen::OnTouchesMoved(tsr::TouchInput& /*input*/, const tsr::TouchInfoList& touches) {
  if (const tsr::TouchInfo* touch = tsr::FirstTouchInPhase(touches, tsr::e_TouchPhase_Moved))
    OnMove(touch->GetHitTestInfo().GetMousePosition());
}

void CollapsePuzzleScreen::OnButtonClick(tsr::TButton& button) {
  const std::wstring& name = button.GetObjectName();
  if (name == L"Hint")
    Help();
  else if (name == L"Undo")
    Undo();
  else if (name == L"Restart")
    Restart();
}

} // namespace DelveCore
