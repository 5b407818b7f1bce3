/*
 * Runs the jigsaw: loads the levels, scatters the tiles as groups of one, and turns pointer input
 * into drags, turns and bonds until the picture or figure is complete. A press goes through
 * OnClick to StartDrag, moves go to DragTo, and a release ends in StopDrag or DoRotate, which try
 * to fix the group and then Merge it. All of them work on m_state->gameField, whose order is the
 * drawing order: fixed groups go to the front and the dragged group is last. Indices into it,
 * m_hovered included, go stale when groups move or merge. m_interchangeable selects between fixed
 * places and locking in a figure.
 */
#include <DelveCore/MiniGames/Jigsaw/JigsawPuzzleEngine.h>

#include <DelveCore/MiniGames/Jigsaw/JigsawFigure.h>

#include <DelveCore/Location/SettingsChildren.h>
#include <DelveCore/MiniGames/MinigameData.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/PlatformWildcard.h>
#include <Tessera/Game/CursorManager.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Game/TObject.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/SpriteDrawLog.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/GameRandom.h>
#include <Tessera/Nucleus/StringUtility.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace DelveCore {

namespace {

using PointF = tsr::PointT<float>;
using RectF = tsr::RectT<float>;

const wchar_t* const c_Kind = L"Jigsaw";
const float c_Radians = 3.1415926535f / 180.0f;
const float c_EdgeMargin = 25.0f;
const float c_BottomFree = 100.0f;
const float c_GridStep = 5.0f;
const int c_MaxGridSteps = 1000;
// A stored group this close to where it locks lies there.
const float c_SamePlace = 0.5f;
// A loose piece of a picture lies on the board and casts this shadow: a
// piece turned wrong in its place shows it without being lifted.
const float c_ShadowOffset = 5.0f;
const uint8_t c_ShadowAlpha = 140;

RectF PlacementRect(const tsr::TImage& image) {
  return image.GetSprite()->GetPlacementRect(false);
}

RectF Moved(const RectF& r, const PointF& topLeft) {
  return RectF(topLeft.x, topLeft.y, topLeft.x + r.GetWidth(), topLeft.y + r.GetHeight());
}

double Length(const PointF& v) {
  return std::hypot(static_cast<double>(v.x), static_cast<double>(v.y));
}

PointF TopLeft(const RectF& r) {
  return PointF(r.left, r.top);
}

// An empty rect gives 0 instead of a division by zero.
float Fraction(float part, float whole) {
  return whole != 0.0f ? part / whole : 0.0f;
}

// The distance is set per platform, with 10 where the settings name none.
int DragDetectShift() {
  const std::wstring platform = tsr::PlatformIdString(tsr::PlatformId());
  return tsr::EasySettings(L"project/GameParameters")->Get<int>(L"DragDetectShift_" + platform, 10);
}

} // namespace

// With y growing downwards a positive angle turns anticlockwise: at 90 degrees a point 10 to the
// right of the centre ends 10 above it. Angle 0 returns the point untouched, free of rounding.
PointF Transform(const PointF& centre, const PointF& point, float angle) {
  if (angle == 0.0f)
    return point;
  const PointF v(point.x - centre.x, point.y - centre.y);
  const float phi = std::atan2(v.y, v.x) - angle * c_Radians;
  const float length = std::hypot(v.x, v.y);
  return PointF(centre.x + length * std::cos(phi), centre.y + length * std::sin(phi));
}

JigsawPuzzleEngine::JigsawPuzzleEngine(tsr::Screen& screen)
    : MinigameEngineT(c_Kind), m_screen(screen), m_dragDetectShift(DragDetectShift()) {
  m_screen.GetMouseInput().AddSink(*this);
  m_screen.GetTouchInput().AddSink(*this);
}

// The inputs were given a reference to this object, so it has to be withdrawn before the object
// goes.
JigsawPuzzleEngine::~JigsawPuzzleEngine() {
  m_screen.GetMouseInput().RemoveSink(*this);
  m_screen.GetTouchInput().RemoveSink(*this);
}

// --- configuration ---------------------------------------------------------

void JigsawPuzzleEngine::LoadConfiguration(const tsr::SettingsNode& node) {
  tsr::RefCounterPtr<tsr::SettingsNode> levelsNode;
  node.GetExistingChild(L"Levels", false, levelsNode);
  // Levels are collected in a local list first, so an exception from a bad level leaves the
  // present levels in place.
  std::vector<JigsawConfiguration> levels;
  ForEachChild(*levelsNode, [&](tsr::SettingsNode& level) { levels.push_back(LoadLevel(level)); });
  if (levels.empty())
    ThrowNoLevels(c_Kind);
  m_configurations = std::move(levels);
  StartNewGame();
}

JigsawConfiguration JigsawPuzzleEngine::LoadLevel(const tsr::SettingsNode& node) const {
  JigsawConfiguration level;
  level.bondDistance = node.GetExisting<float>(L"BondDistance");
  // Written as a negated comparison so that a value that is not a number fails too.
  if (!(level.bondDistance >= 0.0f) || !std::isfinite(level.bondDistance))
    node.ThrowInvalidChildException(L"BondDistance");
  const std::wstring areaMask = node.Get(L"InitialLocationAreaMask", std::wstring());
  // Without a mask name the pointer stays null, and ShuffleOnce then scatters around the target
  // area.
  if (!areaMask.empty())
    level.areaMask = new PieceMask(std::wstring(), areaMask);

  tsr::RefCounterPtr<tsr::SettingsNode> rotateNode;
  node.GetExistingChild(L"RotateImage", false, rotateNode);
  level.rotateImage = new tsr::TImage(m_screen, *rotateNode, std::wstring());

  const PointF size = node.GetExisting<PointF>(L"TargetAreaSize");
  tsr::RefCounterPtr<tsr::SettingsNode> topLeftNode;
  node.GetExistingChild(L"TargetAreaTopLeft", false, topLeftNode);
  tsr::RectPlacement placement;
  tsr::LoadRectPlacement(*topLeftNode, placement);
  const RectF world = m_screen.GetWorldProjection().GetWorldRect();
  const PointF position = placement.GetPosition(false);
  const tsr::RelPosOrigin origin = placement.GetPositionOrigin();
  // The configured position is relative to an origin on the world rect; adding that origin's
  // coordinate gives the corner in world units.
  const PointF corner(position.x + tsr::impl::GetRelPosOrigin(origin.horizontal, world),
                      position.y + tsr::impl::GetRelPosOrigin(origin.vertical, world));
  level.targetArea = RectF(corner.x, corner.y, corner.x + size.x, corner.y + size.y);

  tsr::RefCounterPtr<tsr::SettingsNode> tilesNode;
  node.GetExistingChild(L"Tiles", false, tilesNode);
  ForEachChild(*tilesNode, [&](tsr::SettingsNode& tileNode) {
    JigsawTileSample sample;
    sample.image = new tsr::TImage(m_screen, tileNode, std::wstring());
    const tsr::Sprite& sprite = *sample.image->GetSprite();
    const PointF translation = sprite.Placement().GetTranslation();
    const RectF r = PlacementRect(*sample.image);
    // Merge only uses differences between targets, so the corner they all share cancels out there.
    sample.target = PointF(translation.x + r.left + corner.x, translation.y + r.top + corner.y);
    sample.mask = new PieceMask(tileNode.GetExistingString(L"Source"), tileNode.Get(L"Mask", std::wstring()));
    std::vector<std::wstring> names;
    tsr::StringUtilityT<wchar_t>::Tokenize(tileNode.Get(L"Neighbors", std::wstring()), names);
    for (const std::wstring& name : names) {
      // An empty name would make the set non-empty and so forbid every bond of a tile that may
      // bond with any.
      if (!name.empty())
        sample.neighbours.insert(name);
    }
    level.samples[tileNode.GetName()] = sample;
  });
  // A level without tiles could never be solved.
  if (level.samples.empty())
    node.ThrowInvalidChildException(L"Tiles");
  return level;
}

// The cast turns -1 into a huge number, so one comparison rejects both negative and too large
// indices. The pointer leads into m_configurations and holds until that list is replaced.
const JigsawConfiguration* JigsawPuzzleEngine::Selected() const {
  const int index = m_state->selectedConfiguration;
  return static_cast<unsigned>(index) < m_configurations.size()
             ? &m_configurations[static_cast<std::size_t>(index)]
             : nullptr;
}

void JigsawPuzzleEngine::SelectConfiguration(int index) {
  if (static_cast<unsigned>(index) >= m_configurations.size())
    return;
  m_state->selectedConfiguration = index;
  // Comes before the shuffle, which needs the new target area and the rotate spot.
  UseLevel(index);
  Shuffle();
}

void JigsawPuzzleEngine::UseLevel(int index) {
  const JigsawConfiguration& level = m_configurations[static_cast<std::size_t>(index)];
  m_targetArea = level.targetArea;
  m_bondDistance = level.bondDistance;
  // A clone, so that changing its origin and position leaves the level's own image alone.
  m_rotateSpot = static_cast<tsr::TImage*>(level.rotateImage->Clone());
  m_rotateSpot->GetSprite()->Placement().SetPositionOrigin(tsr::RelPosOrigin());
  // The old drag and hover refer to groups of the previous field.
  m_dragging = m_moved = false;
  m_hovered = -1;
  m_spotShown = false;
}

void JigsawPuzzleEngine::StartNewGame() {
  SelectConfiguration(RandomIndex(GetConfigurationsCount()));
}

// Same level, newly scattered; without a selected level it does nothing.
void JigsawPuzzleEngine::RestartGame() {
  SelectConfiguration(m_state->selectedConfiguration);
}

// --- state -----------------------------------------------------------------

bool JigsawPuzzleEngine::HoldsNoGame(const JigsawState& state) const {
  return state.selectedConfiguration == -1 && state.gameField.empty();
}

void JigsawPuzzleEngine::CopyGameTo(JigsawState& state) const {
  state.selectedConfiguration = m_state->selectedConfiguration;
  state.gameField = m_state->gameField;
}

// Order matters here: the level's area comes first because AttachConfiguration computes
// destinations from it, then the images and rects, and only then the locks, which measure those
// rects.
void JigsawPuzzleEngine::OnStateAdopted() {
  // A saved game of another level brings that level's area and spot.
  if (Selected())
    UseLevel(m_state->selectedConfiguration);
  AttachConfiguration();
  EnsureVisible();
  // Groups of a figure lock again where they lie, in drawing order.
  std::vector<JigsawTileGroup>& field = m_state->gameField;
  for (JigsawTileGroup& group : field)
    group.locked = false;
  // All locks were cleared above, so each group is judged against those that lie at their own
  // place or were locked earlier in this loop. The small distance keeps a group that merely lies
  // near a free spot from jumping into it.
  for (std::size_t i = 0; m_interchangeable && i < field.size(); ++i) {
    if (!IsAtHome(field[i]))
      LockInFigure(static_cast<int>(i), c_SamePlace);
  }
  // As in play, fixed groups lie below the loose ones.
  std::stable_partition(field.begin(), field.end(), [this](const JigsawTileGroup& g) { return IsAtHome(g); });
}

// Returns an empty text for a usable state and otherwise the reason against it. The level index is
// checked first because the tile names are looked up in that level.
std::wstring JigsawPuzzleEngine::CheckState(const JigsawState& state) const {
  if (static_cast<unsigned>(state.selectedConfiguration) >= m_configurations.size())
    return L"level index out of range";
  const JigsawConfiguration& level = m_configurations[static_cast<std::size_t>(state.selectedConfiguration)];
  std::set<std::wstring> seen;
  std::size_t count = 0;
  for (const JigsawTileGroup& group : state.gameField) {
    for (const JigsawTile& tile : group.tiles) {
      ++count;
      if (!level.samples.count(tile.name))
        return L"unknown tile '" + tile.name + L"'";
      if (!seen.insert(tile.name).second)
        return L"tile '" + tile.name + L"' used twice";
    }
  }
  // The names are known and distinct by now, so equal counts mean that each tile of the level is
  // there exactly once.
  if (count != level.samples.size())
    return L"tile count differs from the level";
  return std::wstring();
}

bool JigsawPuzzleEngine::IsSolved() const {
  const std::vector<JigsawTileGroup>& field = m_state->gameField;
  // A figure is done when every group is locked in it.
  if (m_interchangeable && !field.empty() &&
      std::all_of(field.begin(), field.end(), [this](const JigsawTileGroup& g) { return IsAtHome(g); }))
    return true;
  // In a picture the pieces must also have bonded into a single upright group; several groups in
  // their right places are not enough.
  if (field.size() != 1 || field[0].turn != 0)
    return false;
  // Far tighter than the half unit of IsAtHome: it is met by a group that was moved exactly onto
  // its destination, not by one that lies close.
  return Length(PointF(field[0].rect.left - field[0].destination.x,
                       field[0].rect.top - field[0].destination.y)) < 1e-5;
}

void JigsawPuzzleEngine::SetSolved() {
  std::vector<JigsawTileGroup>& field = m_state->gameField;
  m_dragging = m_moved = false;
  m_hovered = -1;
  if (!field.empty() && Selected()) {
    JigsawTileGroup& first = field[0];
    // The tiles of all groups go into the first, which then stands for the whole picture.
    for (std::size_t i = 1; i < field.size(); ++i)
      first.tiles.insert(first.tiles.end(), field[i].tiles.begin(), field[i].tiles.end());
    field.erase(field.begin() + 1, field.end());
    first.turn = 0;
    first.locked = false;
    // AttachConfiguration keeps the rect's top-left and works out the destination, so the group is
    // put near first and exactly in place afterwards.
    MoveGroup(first, TopLeft(m_targetArea));
    AttachConfiguration(first, false);
    // Exactly in place, whatever the bond distance.
    MoveGroup(first, first.destination);
  }
  m_state->SetSolved(true);
}

// --- placing groups --------------------------------------------------------

void JigsawPuzzleEngine::Shuffle() {
  if (!Selected())
    return;
  // Chance can place a level's only tile upright on its destination, so a solved result is
  // shuffled again, up to the limit.
  for (int attempt = 1;; ++attempt) {
    ShuffleOnce();
    if (!IsSolved())
      return;
    if (attempt >= c_MaxSolvedShuffles) {
      // Never start solved: turn the one group a step.
      JigsawTileGroup& group = m_state->gameField[0];
      group.turn = 1;
      // Passes the new turn on to the sprites; the images themselves are kept.
      AttachConfiguration(group, false);
      return;
    }
  }
}

// Draws the tiles in random order, which also randomises which lies on top, and gives each its own
// group. Every tile gets a limited number of tries for a place, so the loop ends even if no place
// qualifies.
void JigsawPuzzleEngine::ShuffleOnce() {
  const JigsawConfiguration& level = *Selected();
  std::vector<JigsawTileGroup>& field = m_state->gameField;
  field.clear();
  std::vector<std::wstring> remaining;
  for (const auto& sample : level.samples)
    remaining.push_back(sample.first);
  const RectF s = ScreenRect();
  while (!remaining.empty()) {
    const std::size_t k = static_cast<std::size_t>(tsr::GameRandom::Rand()) % remaining.size();
    const JigsawTileSample& sample = level.samples.at(remaining[k]);
    JigsawTileGroup group;
    group.tiles.push_back(JigsawTile{remaining[k], nullptr});
    remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(k));
    const RectF r = PlacementRect(*sample.image);
    const float w = r.GetWidth();
    const float h = r.GetHeight();
    const PointF c = sample.image->GetSprite()->GetRotationCenter();
    // Without a rotate spot the player would have no spot to turn by, so tiles start upright;
    // otherwise any of the eight steps of 45 degrees may come up.
    group.turn = m_rotateSpot ? static_cast<int>(tsr::GameRandom::Rand() % 8) : 0;
    PointF topLeft;
    bool placed = false;
    for (int attempt = 0; attempt < c_MaxPlacementTries && !placed; ++attempt) {
      const float u1 = static_cast<float>(tsr::GameRandom::Uniform());
      const float u2 = static_cast<float>(tsr::GameRandom::Uniform());
      // With a mask the random point is where the tile's rotation centre goes, and it must hit the
      // mask. The tile's edges may then reach past the screen.
      if (level.areaMask) {
        const float x = s.left + u1 * (s.right - s.left);
        const float y = s.top + u2 * (s.bottom - s.top);
        placed = level.areaMask->HitTest(
            tsr::PointT<int>(static_cast<int>(std::floor(x + 0.5f)), static_cast<int>(std::floor(y + 0.5f))));
        topLeft = PointF(x - w * c.x, y - h * c.y);
      } else {
        // Here the whole unturned tile stays on screen: with a screen from 0 to 1000 and a width
        // of 100, left lies between 0 and 900. The tile's centre must also be outside the target
        // area, though its edges may reach in.
        topLeft = PointF(s.left + u2 * (s.right - w - s.left), s.top + u1 * (s.bottom - h - s.top));
        const PointF p(topLeft.x + w * c.x, topLeft.y + h * c.y);
        placed = p.x < m_targetArea.left || p.x >= m_targetArea.right || p.y < m_targetArea.top ||
                 p.y >= m_targetArea.bottom;
      }
    }
    if (!placed) {
      topLeft = PointF((s.left + s.right) * 0.5f - w * c.x, (s.top + s.bottom) * 0.5f - h * c.y);
      tsr::LogStream(tsr::e_LogRecord_Warning)
          << L"Jigsaw puzzle: no free place found for the tile '" << group.tiles[0].name
          << L"'; it starts in the middle of the screen." << std::endl;
    }
    // Only the corner matters yet; AttachConfiguration fills in the size and keeps this top-left.
    group.rect = RectF(topLeft.x, topLeft.y, topLeft.x, topLeft.y);
    AttachConfiguration(group, true);
    field.push_back(group);
  }
  EnsureVisible();
}

void JigsawPuzzleEngine::AttachConfiguration() {
  for (JigsawTileGroup& group : m_state->gameField)
    AttachConfiguration(group, true);
}

// Rebuilds what follows from a group's tiles: size, destination, pivot and the placement of each
// sprite. It must run after tiles are added. The group keeps its top-left, but its shown position
// can shift because the pivot changes, which Merge makes up for. A group without tiles, or no
// selected level, is left alone.
void JigsawPuzzleEngine::AttachConfiguration(JigsawTileGroup& group, bool createImages) {
  const JigsawConfiguration* level = Selected();
  if (!level || group.tiles.empty())
    return;
  const PointF a = TopLeft(m_targetArea);
  std::vector<RectF> rects;
  RectF b;
  for (JigsawTile& tile : group.tiles) {
    const JigsawTileSample& sample = level->samples.at(tile.name);
    const RectF local = PlacementRect(*sample.image);
    const RectF r(local.left + a.x, local.top + a.y, local.right + a.x, local.bottom + a.y);
    // With createImages false the tiles keep their sprites, and only those still without one get a
    // clone.
    if (createImages || !tile.image) {
      tile.image = static_cast<tsr::TImage*>(sample.image->Clone());
      // Rounding to whole positions is off, so sprites follow the group's fractional position.
      tile.image->GetSprite()->Placement().SetMaintainIntegerPosition(false).SetPositionOrigin(
          tsr::RelPosOrigin());
    }
    // The first rect starts the bounds, so that the zero rect b begins with is not counted in.
    b = rects.empty() ? r
                      : RectF(std::min(b.left, r.left), std::min(b.top, r.top), std::max(b.right, r.right),
                              std::max(b.bottom, r.bottom));
    rects.push_back(r);
  }
  // Tiles at (0, 0, 100, 100) and (100, 0, 200, 100) in an area at (300, 200) give bounds (300,
  // 200, 500, 300): the destination is (300, 200) and the size 200 by 100.
  group.rect = Moved(b, TopLeft(group.rect));
  group.destination = TopLeft(b);
  // A single tile turns about its own rotation centre, a bonded group about the middle of its
  // bounds.
  group.pivot = group.tiles.size() == 1
                    ? level->samples.at(group.tiles[0].name).image->GetSprite()->GetRotationCenter()
                    : PointF(0.5f, 0.5f);
  const PointF p = GetPivotPoint(group);
  for (std::size_t i = 0; i < group.tiles.size(); ++i) {
    const RectF& r = rects[i];
    tsr::Sprite& sprite = *group.tiles[i].image->GetSprite();
    sprite.SetRotationAngle(static_cast<float>(group.turn) * 45.0f);
    // Every sprite gets the same position, the group's top-left, and its centre carries its
    // offset. In the example above the second tile's centre is (300 - 400) / 100 = -1, which puts
    // it one width to the right.
    sprite.Placement()
        .SetPosition(TopLeft(group.rect))
        .SetCenter(Fraction(b.left - r.left, r.GetWidth()), Fraction(b.top - r.top, r.GetHeight()));
    // Read after the position is set, because the rotation centre is a fraction of this rect. All
    // tiles thus turn about one common point; for a second tile from 100 to 200 and a pivot at x
    // 100 the fraction is 0.
    const RectF q = sprite.GetPlacementRect(false);
    sprite.SetRotationCenter(Fraction(p.x - q.left, q.GetWidth()), Fraction(p.y - q.top, q.GetHeight()));
  }
}

void JigsawPuzzleEngine::MoveGroup(JigsawTileGroup& group, const PointF& topLeft) {
  group.rect = Moved(group.rect, topLeft);
  // One position suits all tiles because their offsets within the group sit in the sprites'
  // centres.
  for (JigsawTile& tile : group.tiles) {
    if (tile.image)
      tile.image->GetSprite()->Placement().SetPosition(topLeft);
  }
}

PointF JigsawPuzzleEngine::GetPivotPoint(const JigsawTileGroup& group) const {
  return PointF(group.rect.left + group.rect.GetWidth() * group.pivot.x,
                group.rect.top + group.rect.GetHeight() * group.pivot.y);
}

// Brings back each group whose middle has left the screen, judged by its unturned rect. At the
// bottom a strip of c_BottomFree is kept clear: with the screen ending at 768, a middle below 668
// moves the group up until its lower edge is at 668.
void JigsawPuzzleEngine::EnsureVisible() {
  const RectF s = ScreenRect();
  for (JigsawTileGroup& group : m_state->gameField) {
    const RectF& r = group.rect;
    PointF topLeft = TopLeft(r);
    const float midX = (r.left + r.right) * 0.5f;
    const float midY = (r.top + r.bottom) * 0.5f;
    if (midX < s.left)
      topLeft.x = s.left;
    else if (midX > s.right)
      topLeft.x = s.right - r.GetWidth();
    if (midY < s.top)
      topLeft.y = s.top;
    else if (midY > s.bottom - c_BottomFree)
      topLeft.y = s.bottom - c_BottomFree - r.GetHeight();
    if (topLeft != TopLeft(r))
      MoveGroup(group, topLeft);
  }
}

// Makes sure enough of a turned group can still be seen and grabbed. It samples points over the
// turned bounds and counts those on a tile, so empty corners and holes do not count as visible.
void JigsawPuzzleEngine::EnsureVisibleRotation(int index) {
  const RectF t = GetRotatedRect(index);
  const RectF s = ScreenRect();
  if (t.Intersects(s) && t.right >= t.left) {
    // The step is 5 units but grows with large groups, which limits the loop to about a thousand
    // steps a side.
    const float stepX = std::max(c_GridStep, t.GetWidth() / c_MaxGridSteps);
    const float stepY = std::max(c_GridStep, t.GetHeight() / c_MaxGridSteps);
    int hits = 0;
    int inside = 0;
    for (float x = t.left; x <= t.right; x += stepX) {
      for (float y = t.top; y <= t.bottom; y += stepY) {
        if (!HitTestGroup(PointF(x, y), index))
          continue;
        ++hits;
        if (x >= s.left && x < s.right && y >= s.top && y < s.bottom)
          ++inside;
      }
    }
    // A solid square of 100 by 100 gives 21 by 21, or 441, hits and stays put when at least 67 of
    // them are on screen.
    if (hits > 0 && inside > 0.15 * hits)
      return;
  }
  JigsawTileGroup& group = m_state->gameField[static_cast<std::size_t>(index)];
  const PointF p = GetPivotPoint(group);
  // Otherwise the pivot is brought to c_EdgeMargin inside the edge it lies beyond; an axis on
  // which it is already on screen does not move.
  PointF to = p;
  if (s.left > to.x)
    to.x = s.left + c_EdgeMargin;
  if (to.x > s.right)
    to.x = s.right - c_EdgeMargin;
  if (s.top > to.y)
    to.y = s.top + c_EdgeMargin;
  if (to.y > s.bottom)
    to.y = s.bottom - c_EdgeMargin;
  MoveGroup(group, PointF(group.rect.left + to.x - p.x, group.rect.top + to.y - p.y));
}

// --- geometry --------------------------------------------------------------

RectF JigsawPuzzleEngine::GetRotatedRect(int index) const {
  const JigsawTileGroup& group = m_state->gameField[static_cast<std::size_t>(index)];
  if (group.turn == 0)
    return group.rect;
  const PointF p = GetPivotPoint(group);
  const float angle = static_cast<float>(group.turn) * 45.0f;
  const RectF& r = group.rect;
  RectF out;
  bool first = true;
  for (const PointF& corner :
       {PointF(r.left, r.top), PointF(r.right, r.top), PointF(r.left, r.bottom), PointF(r.right, r.bottom)}) {
    const PointF q = Transform(p, corner, angle);
    out = first ? RectF(q.x, q.y, q.x, q.y)
                : RectF(std::min(out.left, q.x), std::min(out.top, q.y), std::max(out.right, q.x),
                        std::max(out.bottom, q.y));
    first = false;
  }
  return out;
}

// Gives the point where the tile's own top-left corner shows after turning. For a 100 by 100 tile
// at the origin, turned 90 degrees about its middle, that is (0, 100).
PointF JigsawPuzzleEngine::GetRotatedTopLeft(const JigsawTile& tile) {
  const tsr::Sprite& sprite = *tile.image->GetSprite();
  const RectF r = sprite.GetPlacementRect(false);
  const float a = sprite.GetRotationAngle() * c_Radians;
  if (a == 0.0f)
    return TopLeft(r);
  const PointF c = sprite.GetRotationCenter();
  const PointF p(r.left + c.x * r.GetWidth(), r.top + c.y * r.GetHeight());
  const PointF v(r.left - p.x, r.top - p.y);
  const float phi = std::atan2(v.y, v.x) - a;
  const float length = std::hypot(v.x, v.y);
  return PointF(p.x + length * std::cos(phi), p.y + length * std::sin(phi));
}

// The reverse of the turn: takes a world point to coordinates from the unturned tile's top-left,
// as the masks expect. The angle is added here where GetRotatedTopLeft subtracts it, so (0, 100)
// in that example comes back as (0, 0).
PointF JigsawPuzzleEngine::GetRelativePos(const PointF& point, const JigsawTile& tile) {
  const tsr::Sprite& sprite = *tile.image->GetSprite();
  const RectF r = sprite.GetPlacementRect(false);
  const PointF d(point.x - r.left, point.y - r.top);
  const float a = sprite.GetRotationAngle() * c_Radians;
  if (a == 0.0f)
    return d;
  const PointF c = sprite.GetRotationCenter();
  const PointF pivot(c.x * r.GetWidth(), c.y * r.GetHeight());
  const PointF e(d.x - pivot.x, d.y - pivot.y);
  const float phi = std::atan2(e.y, e.x) + a;
  const float length = std::hypot(e.x, e.y);
  return PointF(pivot.x + length * std::cos(phi), pivot.y + length * std::sin(phi));
}

bool JigsawPuzzleEngine::IsAtHome(const JigsawTileGroup& group) const {
  // Half a unit of tolerance covers rounding in stored positions. A locked group counts whatever
  // its turn, since a figure may hold it away from its own destination.
  return group.locked || (group.turn == 0 && Length(PointF(group.rect.left - group.destination.x,
                                                           group.rect.top - group.destination.y)) < 0.5);
}

// Tests the tiles' masks, last drawn first. atHome is written only on a hit, so callers give it a
// starting value.
bool JigsawPuzzleEngine::HitTestGroup(const PointF& p, int index, bool* atHome) const {
  const JigsawConfiguration* level = Selected();
  if (!level || static_cast<unsigned>(index) >= m_state->gameField.size())
    return false;
  const JigsawTileGroup& group = m_state->gameField[static_cast<std::size_t>(index)];
  for (auto tile = group.tiles.rbegin(); tile != group.tiles.rend(); ++tile) {
    if (!tile->image)
      continue;
    const PointF q = GetRelativePos(p, *tile);
    const tsr::PointT<int> bit(static_cast<int>(std::floor(q.x + 0.5f)),
                               static_cast<int>(std::floor(q.y + 0.5f)));
    if (level->samples.at(tile->name).mask->HitTest(bit)) {
      if (atHome)
        *atHome = IsAtHome(group);
      return true;
    }
  }
  return false;
}

// Goes from the last group to the first, so the topmost one wins. A miss sets index to -1, which
// clears the hover when m_hovered is passed in.
bool JigsawPuzzleEngine::HitTest(const PointF& p, int& index, bool* atHome) const {
  for (int i = static_cast<int>(m_state->gameField.size()) - 1; i >= 0; --i) {
    if (HitTestGroup(p, i, atHome)) {
      index = i;
      return true;
    }
  }
  index = -1;
  return false;
}

bool JigsawPuzzleEngine::HitTestRotateSpot(const PointF& p) const {
  if (!m_rotateSpot)
    return false;
  const RectF r = m_rotateSpot->GetSprite()->GetScaledRect(true);
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// --- play ------------------------------------------------------------------

void JigsawPuzzleEngine::Notify(e_JigsawAction action) {
  if (m_listener)
    m_listener->OnTileAction(action);
}

RectF JigsawPuzzleEngine::ScreenRect() const {
  RectF rect;
  m_screen.GetScreenRect(rect);
  return rect;
}

PointF JigsawPuzzleEngine::WindowPosToEnginePos(const tsr::PointT<int>& window) const {
  return m_screen.GetCoordConv().WindowToWorld(window);
}

bool JigsawPuzzleEngine::IsOver() const {
  return m_state->IsSolved() || IsSolved();
}

// The hit test also updates m_hovered. A group at home takes the press without starting a drag.
void JigsawPuzzleEngine::OnClick(const PointF& p) {
  if (IsOver() || m_dragging)
    return;
  bool atHome = false;
  if (HitTest(p, m_hovered, &atHome) && !atHome)
    StartDrag(p, m_hovered);
}

// Moves the group to the end of the field, where it is drawn on top and where DragTo, Drop and
// DoRotate expect it.
void JigsawPuzzleEngine::StartDrag(const PointF& p, int index) {
  std::vector<JigsawTileGroup>& field = m_state->gameField;
  m_dragging = true;
  m_moved = false;
  m_dragStart = p;
  JigsawTileGroup& group = field[static_cast<std::size_t>(index)];
  group.dragOrigin = TopLeft(group.rect);
  if (index != static_cast<int>(field.size()) - 1) {
    // Copied before the erase, which would leave the reference pointing at another group.
    JigsawTileGroup moving = group;
    field.erase(field.begin() + index);
    field.push_back(moving);
  }
  m_hovered = static_cast<int>(field.size()) - 1;
  Notify(e_JigsawAction_PickUp);
}

void JigsawPuzzleEngine::UpdateHover(const PointF& p) {
  if (!m_rotateSpot) {
    m_spotShown = false;
    return;
  }
  bool atHome = false;
  // The spot shows only over a loose group; HitTest sets m_hovered either way.
  m_spotShown = HitTest(p, m_hovered, &atHome) && !atHome;
}

void JigsawPuzzleEngine::OnMove(const PointF& p, bool overOtherObject) {
  if (IsOver())
    return;
  // A carried group follows the pointer over anything; only the hover stops
  // at another object.
  if (m_dragging) {
    DragTo(p);
    return;
  }
  if (!overOtherObject)
    UpdateHover(p);
}

void JigsawPuzzleEngine::DragTo(const PointF& p) {
  m_spotShown = false;
  // Measured from the press rather than the last move, so no rounding adds up along the way.
  PointF delta(p.x - m_dragStart.x, p.y - m_dragStart.y);
  if (!m_moved) {
    // Until one axis reaches the shift, the press still counts as a click. The fraction is cut off
    // first: with a shift of 10, a move of 9.9 is not yet a drag and 10 is.
    if (std::abs(static_cast<int>(delta.x)) < m_dragDetectShift &&
        std::abs(static_cast<int>(delta.y)) < m_dragDetectShift)
      return;
    m_moved = true;
  }
  JigsawTileGroup& group = m_state->gameField.back();
  const RectF s = ScreenRect();
  // Near a screen edge the group keeps its present offset on that axis and still follows the
  // pointer on the other.
  if (p.x < s.left + c_EdgeMargin || p.x > s.right - c_EdgeMargin)
    delta.x = group.rect.left - group.dragOrigin.x;
  if (p.y < s.top + c_EdgeMargin || p.y > s.bottom - c_EdgeMargin)
    delta.y = group.rect.top - group.dragOrigin.y;
  MoveGroup(group, PointF(group.dragOrigin.x + delta.x, group.dragOrigin.y + delta.y));
}

void JigsawPuzzleEngine::OnRelease(const PointF& p) {
  if (IsOver())
    return;
  if (m_dragging) {
    // The release is the drag's last move: one away from the press drops
    // the group there, whether or not the moves before it were seen.
    DragTo(p);
    // There are three outcomes. A real drag drops the group, and a click on the rotate spot turns
    // it. Any other click leaves m_dragging set and marks it as moved, so the group follows the
    // pointer without a button held until the next release drops it.
    if (m_moved)
      StopDrag();
    else if (HitTestRotateSpot(p)) {
      DoRotate(p);
      // The turn may already have fixed the group and ended the drag.
      if (m_dragging)
        StopDrag();
    } else
      m_moved = true;
  }
  // The group may have been fixed or merged by now, so the hover is looked up afresh.
  if (!IsOver())
    UpdateHover(p);
}

void JigsawPuzzleEngine::StopDrag() {
  m_dragging = false;
  m_moved = false;
  if (m_state->gameField.empty())
    return;
  // A fixed group is now at index 0 and takes its partners in. A loose one joins the group it was
  // dropped beside instead, so that the piece just moved is the one that adjusts.
  if (Drop())
    Merge(0, false);
  else
    Merge(static_cast<int>(m_state->gameField.size()) - 1, true);
  if (IsSolved())
    m_state->SetSolved(true);
}

bool JigsawPuzzleEngine::Drop() {
  Notify(e_JigsawAction_Drop);
  std::vector<JigsawTileGroup>& field = m_state->gameField;
  const int last = static_cast<int>(field.size()) - 1;
  const bool fixed =
      m_interchangeable ? LockInFigure(last, m_bondDistance) : field.back().turn == 0 && AdjustGroupPos(last);
  if (!fixed)
    return false;
  // Takes the last group to the front and keeps the others in order, so A, B, C becomes C, A, B
  // and the fixed group lies below the loose ones.
  std::rotate(field.begin(), field.end() - 1, field.end());
  Notify(e_JigsawAction_Fix);
  return true;
}

bool JigsawPuzzleEngine::AdjustGroupPos(int index) {
  JigsawTileGroup& group = m_state->gameField[static_cast<std::size_t>(index)];
  const PointF d(group.rect.left - group.destination.x, group.rect.top - group.destination.y);
  // The distance itself is not close enough. On success the group lands exactly on its
  // destination, which IsSolved relies on.
  if (static_cast<double>(m_bondDistance) > Length(d)) {
    MoveGroup(group, group.destination);
    return true;
  }
  MoveGroup(group, TopLeft(group.rect));
  return false;
}

// Samples the figure anew on each call, so it always fits the current level and area. On failure
// the group is not moved.
bool JigsawPuzzleEngine::LockInFigure(int index, float distance) {
  const JigsawConfiguration* level = Selected();
  std::vector<JigsawTileGroup>& field = m_state->gameField;
  if (!level || static_cast<unsigned>(index) >= field.size())
    return false;
  std::vector<char> fixed;
  // Runs parallel to field. The entry of the group being placed has no effect, because FindLock
  // skips that index.
  for (const JigsawTileGroup& group : field)
    fixed.push_back(IsAtHome(group) ? 1 : 0);
  PointF move;
  if (!JigsawFigure(*level, m_targetArea).FindLock(field, fixed, index, distance, move))
    return false;
  JigsawTileGroup& group = field[static_cast<std::size_t>(index)];
  MoveGroup(group, PointF(group.rect.left + move.x, group.rect.top + move.y));
  group.locked = true;
  return true;
}

// Joins group a with each group it bonds to and reports whether anything was joined. With keep,
// the partner found absorbs a and stays where it is; without it, a does the absorbing. Groups bond
// only at the same turn, and the grown group goes on looking for further partners.
bool JigsawPuzzleEngine::Merge(int a, bool keep) {
  const JigsawConfiguration* level = Selected();
  std::vector<JigsawTileGroup>& field = m_state->gameField;
  if (!level || static_cast<unsigned>(a) >= field.size())
    return false;
  // A locked group of a figure stays as it lies.
  if (m_interchangeable && IsAtHome(field[static_cast<std::size_t>(a)]))
    return false;
  const std::size_t before = field.size();
  std::size_t j = 0;
  while (j < field.size()) {
    if (static_cast<int>(j) == a || field[j].turn != field[static_cast<std::size_t>(a)].turn ||
        (m_interchangeable && IsAtHome(field[j]))) {
      ++j;
      continue;
    }
    bool bond = false;
    for (const JigsawTile& t : field[static_cast<std::size_t>(a)].tiles) {
      const JigsawTileSample& st = level->samples.at(t.name);
      // Both corners are expressed in the unturned frame of t, so their difference can be compared
      // with the designed one whatever the turn.
      const PointF own = GetRelativePos(GetRotatedTopLeft(t), t);
      for (const JigsawTile& u : field[j].tiles) {
        if (!st.neighbours.empty() && !st.neighbours.count(u.name))
          continue;
        const PointF& tu = level->samples.at(u.name).target;
        const PointF dt(tu.x - st.target.x, tu.y - st.target.y);
        const PointF other = GetRelativePos(GetRotatedTopLeft(u), t);
        const PointF dr(other.x - own.x, other.y - own.y);
        // If the design puts u at (100, 0) from t and it is found at (104, 3), the error is 5,
        // which bonds when the bond distance is greater than 5.
        if (Length(PointF(dt.x - dr.x, dt.y - dr.y)) < static_cast<double>(m_bondDistance)) {
          bond = true;
          break;
        }
      }
      if (bond)
        break;
    }
    if (!bond) {
      ++j;
      continue;
    }
    const std::size_t absorber = keep ? j : static_cast<std::size_t>(a);
    const std::size_t absorbed = keep ? static_cast<std::size_t>(a) : j;
    JigsawTileGroup& group = field[absorber];
    // New tiles change the group's bounds and pivot, which can shift what is shown. The absorber's
    // first tile stays at index 0, so its shown corner before and after gives the correction that
    // keeps the absorber still.
    const PointF p0 = GetRotatedTopLeft(group.tiles[0]);
    group.tiles.insert(group.tiles.end(), field[absorbed].tiles.begin(), field[absorbed].tiles.end());
    AttachConfiguration(group, false);
    const PointF p1 = GetRotatedTopLeft(group.tiles[0]);
    if (p1 != p0)
      MoveGroup(group, PointF(group.rect.left + p0.x - p1.x, group.rect.top + p0.y - p1.y));
    const bool snapped = !m_interchangeable && AdjustGroupPos(static_cast<int>(absorber));
    // Once the grown group sits on its destination it must not be pulled to another, so from here
    // on it absorbs.
    if (keep && snapped)
      keep = false;
    field.erase(field.begin() + static_cast<std::ptrdiff_t>(absorbed));
    // Erasing a group moves those behind it down by one. With a at 3 absorbed by group 1, the
    // result stays at 1 and the search goes on at 2; with a at 0 absorbing group 2, it stays at 2,
    // where the next group now is.
    const std::size_t now = absorbed < absorber ? absorber - 1 : absorber;
    a = static_cast<int>(now);
    // Continue with the group that followed group j.
    j = absorbed == j ? j : now + 1;
    // A figure's grown group may now fill free room: it locks there and takes no more.
    if (m_interchangeable && LockInFigure(a, m_bondDistance))
      break;
  }
  const bool changed = field.size() != before;
  // One notice covers all bonds made in this call.
  if (changed)
    Notify(e_JigsawAction_Bond);
  return changed;
}

void JigsawPuzzleEngine::DoRotate(const PointF& p) {
  if (IsOver() || m_hovered == -1)
    return;
  int k = -1;
  // While dragging, the turned group is the carried one at the end of the field, even if the
  // pointer is not on it.
  if (m_dragging)
    k = static_cast<int>(m_state->gameField.size()) - 1;
  else {
    bool atHome = false;
    if (!HitTest(p, k, &atHome) || atHome)
      return;
  }
  StepRotate(k);
}

// Turns the group one step of 45 degrees and then tries to fix and bond it, much as a drop does. k
// must be a valid index, and it may no longer refer to the same group afterwards.
void JigsawPuzzleEngine::StepRotate(int k) {
  std::vector<JigsawTileGroup>& field = m_state->gameField;
  JigsawTileGroup& group = field[static_cast<std::size_t>(k)];
  group.turn = (group.turn + 1) % 8;
  // Only the angle changes: rect, pivot and rotation centres belong to the unturned group.
  for (JigsawTile& tile : group.tiles)
    tile.image->GetSprite()->SetRotationAngle(static_cast<float>(group.turn) * 45.0f);
  Notify(e_JigsawAction_Rotate);
  bool keep = true;
  int index = k;
  const bool fixed =
      m_interchangeable ? LockInFigure(k, m_bondDistance) : group.turn == 0 && AdjustGroupPos(k);
  if (fixed) {
    // Moves group k to the front and leaves the rest in order: with k at 2, A, B, C, D becomes C,
    // A, B, D.
    std::rotate(field.begin(), field.begin() + k, field.begin() + k + 1);
    index = 0;
    Notify(e_JigsawAction_Fix);
    // The fixed group has left the end of the field, so a continued drag would carry a different
    // one.
    m_dragging = m_moved = false;
    keep = false;
  }
  const bool bonded = Merge(index, keep);
  // The dragged group may have been absorbed: the drag ends with the bond.
  if (bonded && m_dragging)
    m_dragging = m_moved = false;
  // Without a bond nothing was erased and the index still holds. A group just fixed stays where it
  // is.
  if (!bonded && keep)
    EnsureVisibleRotation(index);
  if (IsSolved())
    m_state->SetSolved(true);
}

// --- frame -----------------------------------------------------------------

void JigsawPuzzleEngine::CalcScene() {
  // The index is checked because groups may have merged since the hover was found.
  if (m_rotateSpot) {
    const bool show =
        m_spotShown && !m_dragging && static_cast<unsigned>(m_hovered) < m_state->gameField.size();
    m_rotateSpot->SetEnabled(show);
    if (show)
      m_rotateSpot->GetSprite()->Placement().SetPosition(
          GetPivotPoint(m_state->gameField[static_cast<std::size_t>(m_hovered)]));
  }
  if (m_dragging && m_moved)
    m_screen.GetCursorManager().SetCursor(tsr::e_Cursor_ByName, L"CursorHand");
}

void JigsawPuzzleEngine::RenderScene() {
  for (const JigsawTileGroup& group : m_state->gameField) {
    // Each shadow is drawn right before its own group, so it falls on the groups below and not on
    // the piece that casts it. Pieces at home lie flat and cast none.
    if (!m_interchangeable && !IsAtHome(group))
      RenderShadow(group);
    for (const JigsawTile& tile : group.tiles) {
      if (tile.image)
        tile.image->Render();
    }
  }
  if (m_rotateSpot && m_rotateSpot->IsEnabled())
    m_rotateSpot->Render();
}

void JigsawPuzzleEngine::RenderShadow(const JigsawTileGroup& group) {
  // Logged as the engine's drawings: a tile's own are those of the tile.
  const tsr::SpriteDrawLog::Owner owner(this);
  for (const JigsawTile& tile : group.tiles) {
    if (!tile.image)
      continue;
    tsr::Sprite& sprite = *tile.image->GetSprite();
    const tsr::Color color = sprite.GetColor();
    const tsr::e_EnvColorMode mode = sprite.GetColorMode();
    const PointF t = sprite.Placement().GetTranslation();
    // The shadow is the tile's own sprite drawn in translucent black and slightly shifted. Colour,
    // mode and translation must be put back afterwards, or the tile itself would be drawn black
    // and out of place.
    sprite.SetColor(tsr::Color(0, 0, 0, c_ShadowAlpha), tsr::e_EnvColorMode_Modulate);
    sprite.Placement().SetTranslation(t.x + c_ShadowOffset, t.y + c_ShadowOffset);
    sprite.Render();
    sprite.Placement().SetTranslation(t);
    sprite.SetColor(color, mode);
  }
}

// --- input -----------------------------------------------------------------

void JigsawPuzzleEngine::OnMouseButtonUp(tsr::MouseInput& input, const tsr::MouseInputButtonEvent& event) {
  // The right button turns a group directly, also while one is carried; other buttons go on to the
  // shared drag handling.
  if (event.GetButton() == tsr::e_MouseButton_Right)
    DoRotate(WindowPosToEnginePos(event.GetHitTestInfo().GetMousePosition()));
  else
    PointerDragInput::OnMouseButtonUp(input, event);
}

void JigsawPuzzleEngine::OnMouseMove(tsr::MouseInput& input, const tsr::MouseHitTestInfo& info) {
  // The left button is held but nothing was picked up, so the hover is cleared and the move goes
  // no further.
  if (!m_dragging && input.IsMouseButtonDown(tsr::e_MouseButton_Left)) {
    m_spotShown = false;
    m_hovered = -1;
    return;
  }
  PointerDragInput::OnMouseMove(input, info);
}

void JigsawPuzzleEngine::OnPointerPress(const tsr::MouseHitTestInfo& info) {
  OnClick(WindowPosToEnginePos(info.GetMousePosition()));
}

void JigsawPuzzleEngine::OnPointerMove(const tsr::MouseHitTestInfo& info) {
  // Any position other than (0, 0, 0) is taken to mean that another object lies under the pointer,
  // which stops the hover but not a drag.
  OnMove(WindowPosToEnginePos(info.GetMousePosition()), info.GetZPosition() != tsr::ObjectZPosition(0, 0, 0));
}

void JigsawPuzzleEngine::OnPointerRelease(const tsr::MouseHitTestInfo& info) {
  OnRelease(WindowPosToEnginePos(info.GetMousePosition()));
}

void JigsawPuzzleEngine::OnPointerCancel(e_CancelCause cause) {
  // An interrupted drag ends like a drop at the place last reached, so the group can still be
  // fixed or bond there.
  if (m_dragging)
    StopDrag();
  if (cause != e_CancelCause_Touch)
    m_spotShown = false;
}

} // namespace DelveCore
