/*
 * Runs a puzzle of pieces that slide out of a frame, from level data through dragging to the
 * finished state. LoadConfiguration reads the levels as templates; UseLevel clones one into
 * m_pieces, and m_state keeps each piece's position and released flag under the same index. A
 * press goes through HitTest and StartDrag, moves go through DragTo, and a piece pulled far enough
 * is marked released and left to CalcScene, which slides and fades its sprite. The collision tests
 * read sprite translations while GetPieceRect and HitTest read the state, so DragTo writes both.
 */
#include <DelveCore/MiniGames/Interlocked/InterlockedPuzzleEngine.h>

#include <DelveCore/Location/SettingsChildren.h>
#include <DelveCore/MiniGames/MinigameData.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Game/TObject.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/SpriteAnimator.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/StringUtility.h>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <set>

namespace DelveCore {

namespace {

using PointF = tsr::PointT<float>;
using RectF = tsr::RectT<float>;

const wchar_t* const c_Kind = L"Interlocked";

// Callers that need the place on screen add the sprite's translation with Offset.
RectF PlacementRect(const tsr::TImage& image) {
  return image.GetSprite()->GetPlacementRect(false);
}

RectF Offset(const RectF& r, const PointF& d) {
  return RectF(r.left + d.x, r.top + d.y, r.right + d.x, r.bottom + d.y);
}

// Touching edges do not overlap.
bool Overlap(const RectF& a, const RectF& b) {
  // Strict comparisons: spans 0..10 and 10..20 give 10 > 10, which is false, so neighbours may
  // slide along each other.
  return std::min(a.right, b.right) > std::max(a.left, b.left) &&
         std::min(a.bottom, b.bottom) > std::max(a.top, b.top);
}

bool Contains(const std::vector<std::wstring>& names, const std::wstring& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Trims spaces around each token and drops empty ones, so a missing or blank list gives no names
// and holds nothing.
std::vector<std::wstring> NameList(const std::wstring& text) {
  std::vector<std::wstring> tokens;
  tsr::StringUtilityT<wchar_t>::Tokenize(text, tokens);
  std::vector<std::wstring> names;
  for (std::wstring name : tokens) {
    const std::size_t first = name.find_first_not_of(L' ');
    const std::size_t last = name.find_last_not_of(L' ');
    name = first == std::wstring::npos ? std::wstring() : name.substr(first, last - first + 1);
    if (!name.empty())
      names.push_back(name);
  }
  return names;
}

// Case does not matter, and y grows downwards, so "up" is (0, -1). Any other text throws, because
// the drag code relies on exactly one axis being non-zero.
PointF Direction(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))); });
  if (text == L"left")
    return PointF(-1, 0);
  if (text == L"right")
    return PointF(1, 0);
  if (text == L"up")
    return PointF(0, -1);
  if (text == L"down")
    return PointF(0, 1);
  tsr::ExceptionStream() << L"Invalid direction: " << text << tsr::ExceptionEnd;
}

// NaN fails the comparison and infinity fails isfinite.
bool Positive(float value) {
  return value > 0.0f && std::isfinite(value);
}

} // namespace

// The screen is kept by reference and must outlive the engine, whose destructor still uses it to
// leave both inputs.
InterlockedPuzzleEngine::InterlockedPuzzleEngine(tsr::Screen& screen)
    : MinigameEngineT(c_Kind), m_screen(screen) {
  m_screen.GetMouseInput().AddSink(*this);
  m_screen.GetTouchInput().AddSink(*this);
}

InterlockedPuzzleEngine::~InterlockedPuzzleEngine() {
  m_screen.GetMouseInput().RemoveSink(*this);
  m_screen.GetTouchInput().RemoveSink(*this);
}

// --- configuration ---------------------------------------------------------

void InterlockedPuzzleEngine::LoadConfiguration(const tsr::SettingsNode& node) {
  // Everything is read into locals first and the members are set at the end, so data that throws
  // leaves the previous levels and speeds in force. The fade default is passed as a time, the
  // reciprocal of the stored rate.
  const float speed = node.Get(L"AutoSlideSpeed", m_autoSlideSpeed);
  const float offset = node.Get(L"AutoSlideOffset", 50.0f);
  const float fadeRate = RateOfTime(node, L"FadeTime", 1.0f / m_fadeRate);
  // A piece must move out and fade in finite time.
  if (!Positive(speed))
    node.ThrowInvalidChildException(L"AutoSlideSpeed");
  // Written as a negated comparison so that NaN is rejected too. Zero is allowed: the first
  // accepted move then frees the piece if its way is clear.
  if (!(offset >= 0.0f) || !std::isfinite(offset))
    node.ThrowInvalidChildException(L"AutoSlideOffset");
  tsr::RefCounterPtr<tsr::SettingsNode> levelsNode;
  node.GetExistingChild(L"Levels", false, levelsNode);
  std::vector<InterlockedConfiguration> levels;
  ForEachChild(*levelsNode, [&](tsr::SettingsNode& level) { levels.push_back(LoadLevel(level)); });
  if (levels.empty())
    ThrowNoLevels(c_Kind);
  m_configurations = std::move(levels);
  m_autoSlideSpeed = speed;
  m_autoSlideOffset = offset;
  m_fadeRate = fadeRate;
  StartNewGame();
}

InterlockedConfiguration InterlockedPuzzleEngine::LoadLevel(const tsr::SettingsNode& node) const {
  InterlockedConfiguration level;
  const PointF size = node.GetExisting<PointF>(L"GameFieldSize");
  tsr::RefCounterPtr<tsr::SettingsNode> centreNode;
  node.GetExistingChild(L"GameFieldCenter", false, centreNode);
  tsr::RectPlacement placement;
  tsr::LoadRectPlacement(*centreNode, placement);
  const RectF world = m_screen.GetWorldProjection().GetWorldRect();
  const PointF position = placement.GetPosition(false);
  const tsr::RelPosOrigin origin = placement.GetPositionOrigin();
  // The position is relative to an origin on the world rectangle; adding that origin's coordinates
  // gives a world point, around which the field is laid out by half its size.
  const PointF centre(position.x + tsr::impl::GetRelPosOrigin(origin.horizontal, world),
                      position.y + tsr::impl::GetRelPosOrigin(origin.vertical, world));
  level.gameField =
      RectF(centre.x - size.x / 2, centre.y - size.y / 2, centre.x + size.x / 2, centre.y + size.y / 2);

  tsr::RefCounterPtr<tsr::SettingsNode> piecesNode;
  node.GetExistingChild(L"Pieces", false, piecesNode);
  ForEachChild(*piecesNode, [&](tsr::SettingsNode& pieceNode) {
    InterlockedPiece piece;
    piece.image = new tsr::TImage(m_screen, pieceNode, std::wstring());
    // Piece data is relative to the field's top-left corner. The designed translation is folded
    // into home here, and UseLevel then zeroes it, so during play the translation measures nothing
    // but the distance slid from home.
    const PointF translation = piece.image->GetSprite()->Placement().GetTranslation();
    const RectF r = PlacementRect(*piece.image);
    piece.home =
        PointF(translation.x + r.left + level.gameField.left, translation.y + r.top + level.gameField.top);
    piece.mask = new PieceMask(pieceNode.GetExistingString(L"Source"), std::wstring());
    piece.blockedBy = NameList(pieceNode.Get(L"BlockedBy", std::wstring()));
    piece.stoppedBy = NameList(pieceNode.Get(L"StoppedBy", std::wstring()));
    piece.direction = Direction(pieceNode.GetExistingString(L"Direction"));
    level.pieces.push_back(piece);
  });
  // A level without pieces would start solved.
  if (level.pieces.empty())
    node.ThrowInvalidChildException(L"Pieces");
  // The pieces are copied because level.pieces is overwritten below while the data's order is
  // still needed for the lookups. Without a "SaveOrder" the draw order stays 0, 1, 2 and so on.
  const std::vector<InterlockedPiece> drawn = level.pieces;
  for (std::size_t i = 0; i < drawn.size(); ++i)
    level.drawOrder.push_back(static_cast<int>(i));
  // Saved games number the pieces in this order, so that the data may draw
  // them in another one: every piece named once.
  const std::vector<std::wstring> saveOrder = NameList(node.Get(L"SaveOrder", std::wstring()));
  if (saveOrder.empty())
    return level;
  // Equal length, no repeated name and exactly one match per name together make the list a
  // permutation, so the loop below fills every slot of pieces and drawOrder.
  if (saveOrder.size() != drawn.size() ||
      std::set<std::wstring>(saveOrder.begin(), saveOrder.end()).size() != saveOrder.size())
    node.ThrowInvalidChildException(L"SaveOrder");
  for (std::size_t k = 0; k < saveOrder.size(); ++k) {
    const auto named = [&saveOrder, k](const InterlockedPiece& piece) {
      return piece.image->GetObjectName() == saveOrder[k];
    };
    if (std::count_if(drawn.begin(), drawn.end(), named) != 1)
      node.ThrowInvalidChildException(L"SaveOrder");
    const auto found = std::find_if(drawn.begin(), drawn.end(), named);
    level.pieces[k] = *found;
    // Maps a place in the data to its saved number. With data A, B, C and a save order C, A, B,
    // the pieces become C, A, B and drawOrder becomes 1, 2, 0, which still draws A, B, C.
    level.drawOrder[static_cast<std::size_t>(found - drawn.begin())] = static_cast<int>(k);
  }
  return level;
}

// Expects a valid index; the callers check it.
void InterlockedPuzzleEngine::UseLevel(int index) {
  const InterlockedConfiguration& level = m_configurations[static_cast<std::size_t>(index)];
  m_gameField = level.gameField;
  m_pieces = level.pieces;
  m_drawOrder = level.drawOrder;
  for (InterlockedPiece& piece : m_pieces) {
    // Play changes translation, alpha and the enabled flag, so it works on clones and the level's
    // own images stay as loaded for the next start.
    piece.image = static_cast<tsr::TImage*>(piece.image->Clone());
    tsr::Sprite& sprite = *piece.image->GetSprite();
    sprite.Placement().SetMaintainIntegerPosition(false).SetPositionOrigin(tsr::RelPosOrigin());
    sprite.Placement().SetPosition(piece.home);
    sprite.Placement().SetTranslation(0, 0);
    piece.dragTranslation = PointF();
  }
  // These lists hold images of the pieces just replaced; left in place, CalcScene would go on
  // animating them.
  m_sliding.clear();
  m_fading.clear();
  m_dragging = false;
  m_draggedPiece = -1;
}

void InterlockedPuzzleEngine::SelectConfiguration(int index) {
  // The cast turns a negative index into a huge one, so a single comparison covers both ends. A
  // restart with no level chosen (-1) therefore does nothing.
  if (static_cast<unsigned>(index) >= m_configurations.size())
    return;
  m_state->selectedConfiguration = index;
  // Must run before the states are assigned, since their number comes from the new m_pieces.
  UseLevel(index);
  m_state->pieceStates.assign(m_pieces.size(), InterlockedPieceState());
  m_state->damage.clear();
}

void InterlockedPuzzleEngine::StartNewGame() {
  SelectConfiguration(RandomIndex(GetConfigurationsCount()));
}

void InterlockedPuzzleEngine::RestartGame() {
  SelectConfiguration(m_state->selectedConfiguration);
}

// --- state -----------------------------------------------------------------

bool InterlockedPuzzleEngine::HoldsNoGame(const InterlockedState& state) const {
  return state.selectedConfiguration == -1 && state.pieceStates.empty();
}

// Copies the level and the piece states and leaves the other fields of the target, such as the
// tutorial flag, as they are.
void InterlockedPuzzleEngine::CopyGameTo(InterlockedState& state) const {
  state.selectedConfiguration = m_state->selectedConfiguration;
  state.pieceStates = m_state->pieceStates;
}

void InterlockedPuzzleEngine::OnStateAdopted() {
  // The level's pieces must be in place before RestoreGameState, which writes the adopted
  // positions into their sprites.
  if (static_cast<unsigned>(m_state->selectedConfiguration) < m_configurations.size())
    UseLevel(m_state->selectedConfiguration);
  RestoreGameState();
}

// The tests run in order and the first failure gives the reason; the size test must precede the
// loop, which indexes both lists. For direction (1, 0) a position (12, 0) passes, (12, 3) fails
// because 3 * 1 is not zero, and (-5, 0) fails because -5 * 1 is negative.
std::wstring InterlockedPuzzleEngine::CheckState(const InterlockedState& state) const {
  if (static_cast<unsigned>(state.selectedConfiguration) >= m_configurations.size())
    return L"level index out of range";
  const InterlockedConfiguration& level =
      m_configurations[static_cast<std::size_t>(state.selectedConfiguration)];
  if (state.pieceStates.size() != level.pieces.size())
    return L"piece count differs from the level";
  for (std::size_t i = 0; i < level.pieces.size(); ++i) {
    const InterlockedPiece& piece = level.pieces[i];
    const PointF& p = state.pieceStates[i].position;
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
      return L"a position is not a finite point";
    // Play moves a piece along its direction only, never behind home.
    if (p.x * piece.direction.y != 0.0f || p.y * piece.direction.x != 0.0f ||
        p.x * piece.direction.x < 0.0f || p.y * piece.direction.y < 0.0f)
      return L"a piece lies off its direction";
    // Used for its width and height only; the place comes from home plus the stored position.
    const RectF size = PlacementRect(*piece.image);
    const RectF r(piece.home.x + p.x, piece.home.y + p.y, piece.home.x + p.x + size.GetWidth(),
                  piece.home.y + p.y + size.GetHeight());
    // A freed piece may have been pulled past the edge before it was let go.
    if (!state.pieceStates[i].released && (p.x != 0.0f || p.y != 0.0f) && !Overlap(r, level.gameField))
      return L"a piece lies outside the field";
  }
  return std::wstring();
}

// A released piece is disabled outright, so a game saved while a piece was still sliding out comes
// back with that piece gone, without a second slide.
void InterlockedPuzzleEngine::RestoreGameState() {
  const std::size_t count = std::min(m_pieces.size(), m_state->pieceStates.size());
  for (std::size_t i = 0; i < count; ++i) {
    const InterlockedPieceState& s = m_state->pieceStates[i];
    tsr::TImage& image = *m_pieces[i].image;
    image.GetSprite()->Placement().SetPosition(m_pieces[i].home);
    image.GetSprite()->Placement().SetTranslation(s.position);
    image.SetEnabled(!s.released);
  }
}

bool InterlockedPuzzleEngine::IsSolved() const {
  return m_state->IsSolved();
}

void InterlockedPuzzleEngine::SetSolved() {
  for (InterlockedPieceState& s : m_state->pieceStates)
    s.released = true;
  m_state->SetSolved(true);
  // Drag and animations are dropped before the sprites are restored, so CalcScene sends no late
  // Stop or Gone for the pieces hidden here.
  m_dragging = false;
  m_sliding.clear();
  m_fading.clear();
  RestoreGameState();
}

// --- geometry --------------------------------------------------------------

RectF InterlockedPuzzleEngine::GetPieceRect(int index) const {
  if (static_cast<unsigned>(index) >= m_pieces.size() ||
      static_cast<unsigned>(index) >= m_state->pieceStates.size())
    return RectF(0, 0, 0, 0);
  const InterlockedPiece& piece = m_pieces[static_cast<std::size_t>(index)];
  const PointF& p = m_state->pieceStates[static_cast<std::size_t>(index)].position;
  const RectF r = PlacementRect(*piece.image);
  const float left = piece.home.x + p.x;
  const float top = piece.home.y + p.y;
  return RectF(left, top, left + r.GetWidth(), top + r.GetHeight());
}

const InterlockedPiece* InterlockedPuzzleEngine::FindPieceByImage(const tsr::TImage* image) const {
  const int index = FindPieceIndexByImage(image);
  return index < 0 ? nullptr : &m_pieces[static_cast<std::size_t>(index)];
}

// Compares pointers, so it finds the clones now in play; a template image from the level data or
// an image from an earlier UseLevel gives -1.
int InterlockedPuzzleEngine::FindPieceIndexByImage(const tsr::TImage* image) const {
  for (std::size_t i = 0; i < m_pieces.size(); ++i) {
    if (m_pieces[i].image.Get() == image)
      return static_cast<int>(i);
  }
  return -1;
}

bool InterlockedPuzzleEngine::IsSliding(int index) const {
  if (static_cast<unsigned>(index) >= m_pieces.size())
    return false;
  return std::find(m_sliding.begin(), m_sliding.end(), m_pieces[static_cast<std::size_t>(index)].image) !=
         m_sliding.end();
}

// Uses the sprites' present places, so a released piece still blocks while it slides and fades,
// until CalcScene disables it.
bool InterlockedPuzzleEngine::IsBlocked(const RectF& r, const std::vector<std::wstring>& names) const {
  for (const InterlockedPiece& other : m_pieces) {
    if (other.image->IsEnabled() && Contains(names, other.image->GetObjectName()) &&
        Overlap(r,
                Offset(PlacementRect(*other.image), other.image->GetSprite()->Placement().GetTranslation())))
      return true;
  }
  return false;
}

// Two things stop a piece: overlapping one that its list names, or overlapping one that it holds
// and that has left home. The second rule ignores pieces still at home, because a holder lies over
// them by design and could otherwise never move.
bool InterlockedPuzzleEngine::IsStopped(const RectF& r, const std::wstring& name,
                                        const std::vector<std::wstring>& names) const {
  for (const InterlockedPiece& other : m_pieces) {
    if (!other.image->IsEnabled())
      continue;
    const PointF t = other.image->GetSprite()->Placement().GetTranslation();
    if (!Overlap(r, Offset(PlacementRect(*other.image), t)))
      continue;
    if (Contains(names, other.image->GetObjectName()))
      return true;
    if (Contains(other.blockedBy, name) && (t.x != 0.0f || t.y != 0.0f))
      return true;
  }
  return false;
}

bool InterlockedPuzzleEngine::CanAutoSlide(const InterlockedPiece& piece) const {
  // Stretches the rectangle from the piece to the field's edge ahead of it, so the whole way out
  // is tested at once. A piece at x 100..150 heading right in a field that ends at 400 is tested
  // as 100..400.
  RectF r = Offset(PlacementRect(*piece.image), piece.image->GetSprite()->Placement().GetTranslation());
  if (piece.direction.x > 0)
    r.right = m_gameField.right;
  else if (piece.direction.x < 0)
    r.left = m_gameField.left;
  if (piece.direction.y > 0)
    r.bottom = m_gameField.bottom;
  else if (piece.direction.y < 0)
    r.top = m_gameField.top;
  return !IsBlocked(r, piece.stoppedBy);
}

int InterlockedPuzzleEngine::HitTest(const PointF& p) const {
  const std::size_t count = std::min(m_pieces.size(), m_state->pieceStates.size());
  // Backwards through the draw order, so the piece painted last is asked first. The mask decides
  // rather than the rectangle, so a miss on an upper piece lets the point reach one below.
  for (auto it = m_drawOrder.rbegin(); it != m_drawOrder.rend(); ++it) {
    const std::size_t k = static_cast<std::size_t>(*it);
    if (k >= count)
      continue;
    const InterlockedPieceState& s = m_state->pieceStates[k];
    if (s.released)
      continue;
    const InterlockedPiece& piece = m_pieces[k];
    // The point relative to the piece's current top-left corner. Adding 0.5 and taking the floor
    // rounds to the nearest pixel on both sides of zero: -0.6 gives -1, where a bare cast of -0.1
    // would give 0 and count as the first column.
    const PointF q(p.x - piece.home.x - s.position.x, p.y - piece.home.y - s.position.y);
    if (piece.mask->HitTest(tsr::PointT<int>(static_cast<int>(std::floor(q.x + 0.5f)),
                                             static_cast<int>(std::floor(q.y + 0.5f)))))
      return static_cast<int>(k);
  }
  return -1;
}

// --- dragging --------------------------------------------------------------

void InterlockedPuzzleEngine::Notify(e_InterlockedAction action, int piece) {
  if (m_listener)
    m_listener->OnAction(action, piece);
}

void InterlockedPuzzleEngine::StartDrag(const PointF& p, int index) {
  if (static_cast<unsigned>(index) >= m_pieces.size())
    return;
  InterlockedPiece& piece = m_pieces[static_cast<std::size_t>(index)];
  // A piece may be picked up again away from home, so the drag starts from the translation it
  // already has and the block tests use that place.
  const PointF t = piece.image->GetSprite()->Placement().GetTranslation();
  const RectF r = Offset(PlacementRect(*piece.image), t);
  if (!IsBlocked(r, piece.blockedBy) && !IsStopped(r, piece.image->GetObjectName(), piece.stoppedBy)) {
    m_dragging = true;
    m_dragStart = p;
    m_draggedPiece = index;
    piece.dragTranslation = t;
    Notify(e_InterlockedAction_PickUp, index);
  } else {
    m_dragging = false;
    Notify(e_InterlockedAction_Blocked, index);
  }
}

void InterlockedPuzzleEngine::DragTo(const PointF& p) {
  const int index = m_draggedPiece;
  if (!m_dragging || static_cast<unsigned>(index) >= m_pieces.size() ||
      static_cast<unsigned>(index) >= m_state->pieceStates.size())
    return;
  InterlockedPiece& piece = m_pieces[static_cast<std::size_t>(index)];
  const std::wstring& name = piece.image->GetObjectName();
  // The place with no translation: while a holder overlaps the piece's home the piece may not
  // move, wherever it has got to.
  const RectF home = PlacementRect(*piece.image);
  if (IsBlocked(home, piece.blockedBy) || IsStopped(home, name, piece.stoppedBy))
    return;
  // Measured from the press point, not from the last event, so refused moves add no drift. A piece
  // at 20 pressed at x 100 goes to 50 when the pointer is at 130; the other axis keeps its value.
  PointF t = piece.direction.x != 0.0f
                 ? PointF(piece.dragTranslation.x + p.x - m_dragStart.x, piece.dragTranslation.y)
                 : PointF(piece.dragTranslation.x, piece.dragTranslation.y + p.y - m_dragStart.y);
  // Home is the near end of the track. For a piece going left, a pointer that would put it at +8
  // gives 8 * -1 < 0, so it is held at 0.
  if (t.x * piece.direction.x < 0.0f)
    t.x = 0.0f;
  if (t.y * piece.direction.y < 0.0f)
    t.y = 0.0f;
  if (t.x == 0.0f && t.y == 0.0f)
    return;
  const RectF r = Offset(home, t);
  if (IsBlocked(r, piece.blockedBy) || IsStopped(r, name, piece.stoppedBy))
    return;
  // Sent before the state changes, so a listener calling GetPieceRect still gets the place before
  // this move.
  Notify(e_InterlockedAction_Move, index);
  piece.image->GetSprite()->Placement().SetTranslation(t);
  InterlockedPieceState& s = m_state->pieceStates[static_cast<std::size_t>(index)];
  s.position = t;
  // Multiplying by the direction gives the distance pulled whatever the sign: at -50 with
  // direction -1 it is 50, which reaches an offset of 50. If the way is not clear the drag simply
  // goes on and the next move tries again.
  if ((t.x * piece.direction.x >= m_autoSlideOffset || t.y * piece.direction.y >= m_autoSlideOffset) &&
      CanAutoSlide(piece)) {
    m_dragging = false;
    m_sliding.push_back(piece.image);
    // The piece counts as freed from here, before it has left the screen: it can no longer be hit.
    // No Stop is sent now; CalcScene sends it when the piece has faded.
    s.released = true;
  }
}

// m_draggedPiece keeps its value after the drag, so m_dragging is what tells whether one is under
// way. The piece stays where it was left.
void InterlockedPuzzleEngine::StopDrag(bool notify) {
  m_dragging = false;
  if (notify)
    Notify(e_InterlockedAction_Stop, m_draggedPiece);
}

// --- frame -----------------------------------------------------------------

void InterlockedPuzzleEngine::CalcScene() {
  const float dt = m_screen.GetClock().GetTimeDelta();
  // Fading runs before sliding, so a piece disabled here is dropped from m_sliding and reported in
  // the same frame. At a rate of 2 per second and frames of 0.25 s alpha loses 0.5 a frame and is
  // gone in two.
  for (auto it = m_fading.begin(); it != m_fading.end();) {
    tsr::Sprite& sprite = *(*it)->GetSprite();
    const float alpha = sprite.GetAlpha() - m_fadeRate * dt;
    sprite.SetAlpha(std::max(alpha, 0.0f));
    if (alpha <= 0.0f) {
      (*it)->SetEnabled(false);
      it = m_fading.erase(it);
    } else
      ++it;
  }
  for (auto it = m_sliding.begin(); it != m_sliding.end();) {
    tsr::TImage& image = **it;
    const int index = FindPieceIndexByImage(&image);
    if (!image.IsEnabled() || index < 0) {
      // Erased before the listener is told, so IsSliding already answers false for the piece
      // during both calls.
      it = m_sliding.erase(it);
      Notify(e_InterlockedAction_Stop, index);
      Notify(e_InterlockedAction_Gone, index);
      continue;
    }
    const PointF& d = m_pieces[static_cast<std::size_t>(index)].direction;
    // Moves the sprite alone; the stored position stays where the piece was let go.
    tsr::AnimatePosition(*image.GetSprite(), d.x * m_autoSlideSpeed, d.y * m_autoSlideSpeed, dt);
    const RectF r = Offset(PlacementRect(image), image.GetSprite()->Placement().GetTranslation());
    // Fading starts once the piece is wholly outside the field, and it keeps sliding meanwhile.
    // The search keeps it in the list once; a second entry would double its fade speed.
    if (!Overlap(r, m_gameField) && std::find(m_fading.begin(), m_fading.end(), *it) == m_fading.end())
      m_fading.push_back(*it);
    ++it;
  }
}

void InterlockedPuzzleEngine::RenderScene() {
  for (const int index : m_drawOrder) {
    const InterlockedPiece& piece = m_pieces[static_cast<std::size_t>(index)];
    if (piece.image->IsEnabled())
      piece.image->Render();
  }
}

// --- input -----------------------------------------------------------------

tsr::PointT<float> InterlockedPuzzleEngine::WindowPosToEnginePos(const tsr::PointT<int>& window) const {
  return m_screen.GetCoordConv().WindowToWorld(window);
}

// A press on a held piece also reaches StartDrag, which reports it as blocked; a press that hits
// nothing is silent.
void InterlockedPuzzleEngine::OnPointerPress(const tsr::MouseHitTestInfo& info) {
  const PointF p = WindowPosToEnginePos(info.GetMousePosition());
  const int index = HitTest(p);
  if (index >= 0)
    StartDrag(p, index);
}

void InterlockedPuzzleEngine::OnPointerMove(const tsr::MouseHitTestInfo& info) {
  if (m_dragging)
    DragTo(WindowPosToEnginePos(info.GetMousePosition()));
}

void InterlockedPuzzleEngine::OnPointerRelease(const tsr::MouseHitTestInfo& /*info*/) {
  if (m_dragging)
    StopDrag(true);
}

void InterlockedPuzzleEngine::OnPointerCancel(e_CancelCause cause) {
  if (m_dragging)
    StopDrag(cause != e_CancelCause_MouseEnter);
}

void InterlockedPuzzleEngine::OnTouchesEnded(tsr::TouchInput& /*input*/,
                                             const tsr::TouchInfoList& /*touches*/) {
  // Whichever of the pointer release and the touch end comes first clears m_dragging, so the
  // listener hears one Stop.
  if (m_dragging)
    StopDrag(true);
}

} // namespace DelveCore
