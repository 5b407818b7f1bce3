/*
 * Runs a jigsaw whose tiles, each a grid of small element images, are dragged onto a row of slots
 * and bond with matching neighbours. LoadConfiguration has to come first, because composing,
 * checking and drawing read m_config; it composes a strip, cuts it into tiles and scatters them.
 * The groups live in m_state, which SetGameState replaces with the caller's object. Their order
 * carries meaning: later groups draw on top, and during a drag the last one is the dragged one. A
 * press goes through HitTest and StartDrag, a release through FinishDrag, and an accepted drop on
 * to Merge, which looks ahead before bonding.
 */
#include <DelveCore/MiniGames/DynJigsaw/DynJigsawPuzzleEngine.h>

#include <DelveCore/GameUI/DragDetectShift.h>
#include <DelveCore/MiniGames/MinigameData.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Game/CursorManager.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/GameRandom.h>
#include <Tessera/Nucleus/StringUtility.h>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <utility>

namespace DelveCore {

namespace {

const wchar_t* const c_Kind = L"DynJigsaw";
const wchar_t* const c_Xml_GameFieldSize = L"GameFieldSize";
const wchar_t* const c_Xml_ElementSize = L"ElementSize";
const wchar_t* const c_Xml_TileSize = L"TileSize";
const wchar_t* const c_Xml_UIArea = L"UIArea";
const wchar_t* const c_Xml_TargetAreaCenter = L"TargetAreaCenter";
const wchar_t* const c_Xml_InitialLocationAreaMask = L"InitialLocationAreaMask";
const wchar_t* const c_Xml_TileSamples = L"TileSamples";
const wchar_t* const c_Xml_Source = L"Source";
const wchar_t* const c_Xml_Mask = L"Mask";
const wchar_t* const c_Xml_CompatibleTiles = L"CompatibleTiles";
const wchar_t* const c_Xml_Connections = L"Connections";
const wchar_t* const c_Xml_Flat = L"Flat";

// Stored coordinates beyond this are not screen coordinates.
const float c_MaxCoordinate = 100000.0f;
// Below this a rotation counts as none and a move as none.
const float c_Epsilon = 1e-5f;

using PointF = tsr::PointT<float>;
using RectF = tsr::RectT<float>;
using Columns = std::vector<std::vector<std::wstring>>;

// Case does not matter, repeated letters collapse in the set and other characters are skipped, so
// "l, R" and "RL" both give {L, R}.
std::set<e_DynJigsawConnection> ParseConnections(const std::wstring& text) {
  std::set<e_DynJigsawConnection> connections;
  for (wchar_t c : text) {
    switch (std::towupper(c)) {
    case L'L':
      connections.insert(e_DynJigsawConnection_L);
      break;
    case L'R':
      connections.insert(e_DynJigsawConnection_R);
      break;
    case L'T':
      connections.insert(e_DynJigsawConnection_T);
      break;
    case L'B':
      connections.insert(e_DynJigsawConnection_B);
      break;
    default:
      break;
    }
  }
  return connections;
}

// Half open: a point on the left or top edge is inside, one on the right or bottom edge is not, so
// two rectangles sharing an edge do not both claim it.
bool Inside(const RectF& r, const PointF& p) {
  return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}

// Flooring keeps negative values right: -0.6 becomes -1, where a plain cast after adding 0.5 would
// give 0 and let a point left of a mask hit its first column.
int RoundHalfUp(float v) {
  return static_cast<int>(std::floor(v + 0.5f));
}

// Searches the ways the groups, known by their outer columns, can be joined
// into one; arrangements already seen are not searched again.
class LookAhead {
public:
  using Arrangement = std::vector<std::pair<int, int>>; // (left group, right group) of each joined run

  // joins[a][b] is nonzero when group b may stand directly to the right of group a. The table is
  // square and is not changed during the search.
  explicit LookAhead(std::vector<std::vector<char>> joins) : m_joins(std::move(joins)) {}

  // Each group starts as a run of its own, so its left and right group are the same. Three groups
  // start as (0,0), (1,1), (2,2); joining 1 behind 0 leaves (0,1), (2,2).
  bool CanFinish() {
    Arrangement start;
    for (int i = 0; i < static_cast<int>(m_joins.size()); ++i)
      start.emplace_back(i, i);
    return Search(start);
  }
  bool GaveUp() const { return m_gaveUp; }

private:
  // Tries each ordered pair of runs and recurses with one run fewer, so the depth cannot exceed
  // the number of groups. A run keeps only its two ends, because they alone decide what can still
  // join it.
  bool Search(const Arrangement& runs) {
    if (runs.size() <= 1)
      return true;
    // A success returns at once through all levels, so an arrangement met a second time has
    // already failed.
    if (!m_seen.insert(runs).second)
      return false;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      for (std::size_t j = 0; j < runs.size(); ++j) {
        if (i == j ||
            !m_joins[static_cast<std::size_t>(runs[i].second)][static_cast<std::size_t>(runs[j].first)])
          continue;
        // Every join tried is a step.
        if (++m_steps > DynJigsawPuzzleEngine::c_MaxLookAheadSteps) {
          // Out of steps, the answer becomes yes and each level passes it up. GaveUp lets the
          // caller tell this from a real solution.
          m_gaveUp = true;
          return true;
        }
        Arrangement next;
        for (std::size_t k = 0; k < runs.size(); ++k) {
          if (k != i && k != j)
            next.push_back(runs[k]);
        }
        next.emplace_back(runs[i].first, runs[j].second);
        // Sorted, so that the same runs reached through joins in another order compare equal in
        // m_seen.
        std::sort(next.begin(), next.end());
        if (Search(next))
          return true;
      }
    }
    return false;
  }

  std::vector<std::vector<char>> m_joins;
  std::set<Arrangement> m_seen;
  int m_steps = 0;
  bool m_gaveUp = false;
};

} // namespace

// Starts with an empty state, so the methods that read m_state have an object to work on before
// SetGameState is called. Mouse and touch input report to the engine from here until the
// destructor.
DynJigsawPuzzleEngine::DynJigsawPuzzleEngine(tsr::Screen& screen)
    : m_screen(screen), m_state(new DynJigsawState) {
  m_screen.GetMouseInput().AddSink(static_cast<tsr::MouseInputEventSink&>(*this));
  m_screen.GetTouchInput().AddSink(static_cast<tsr::TouchInputEventSink&>(*this));
}

// Both inputs belong to the screen, not to the engine, so they have to forget this object before
// it goes.
DynJigsawPuzzleEngine::~DynJigsawPuzzleEngine() {
  m_screen.GetTouchInput().RemoveSink(static_cast<tsr::TouchInputEventSink&>(*this));
  m_screen.GetMouseInput().RemoveSink(static_cast<tsr::MouseInputEventSink&>(*this));
}

// Everything is read and checked into locals before m_config changes, so a bad node throws while
// the running game is still intact. On success the current state gets freshly shuffled tiles, so a
// saved game has to be set after its configuration is loaded.
void DynJigsawPuzzleEngine::LoadConfiguration(const tsr::SettingsNode& node) {
  const int fieldSize = node.GetExisting<int>(c_Xml_GameFieldSize);
  if (fieldSize < 1 || fieldSize > DynJigsawState::c_MaxTiles)
    node.ThrowInvalidChildException(c_Xml_GameFieldSize);
  const PointF elementSize = node.GetExisting<PointF>(c_Xml_ElementSize);
  if (!(elementSize.x > 0 && elementSize.y > 0 && elementSize.x < c_MaxCoordinate &&
        elementSize.y < c_MaxCoordinate))
    node.ThrowInvalidChildException(c_Xml_ElementSize);
  tsr::PointT<int> tileSize = node.GetExisting<tsr::PointT<int>>(c_Xml_TileSize);
  if (tileSize.x < 1 || tileSize.y < 1 || tileSize.x > DynJigsawState::c_MaxColumns - 1 ||
      tileSize.y > DynJigsawState::c_MaxColumns)
    node.ThrowInvalidChildException(c_Xml_TileSize);
  // Rounds an odd width up to an even one: 3 and 4 both give 4. The test above stops one below
  // c_MaxColumns, so this step cannot pass that limit.
  tileSize.x = (tileSize.x + 1) / 2 * 2;

  // Left, right, top, bottom; a part that is missing or does not parse is 0.
  std::vector<std::wstring> parts;
  tsr::StringUtilityT<wchar_t>::Tokenize(node.GetString(c_Xml_UIArea, std::wstring()), parts);
  float margins[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < 4 && i < parts.size(); ++i) {
    if (!FromXml(parts[i], margins[i]) || !std::isfinite(margins[i]))
      margins[i] = 0;
  }

  const PointF centre = node.GetExisting<PointF>(c_Xml_TargetAreaCenter);
  const RectF tileRect(0, 0, tileSize.x * elementSize.x, tileSize.y * elementSize.y);
  const float w = tileRect.right, h = tileRect.bottom;
  // The slots form one row centred on the point: three tiles 100 wide around x = 500 make a target
  // area from 350 to 650.
  const float left = centre.x - fieldSize * w * 0.5f;
  const float top = centre.y - h * 0.5f;
  const RectF targetArea(left, top, left + fieldSize * w, top + h);

  tsr::RefCounterPtr<PieceMask> areaMask =
      new PieceMask(std::wstring(), node.GetExistingString(c_Xml_InitialLocationAreaMask));
  // With no pixel set, no scatter try could succeed and each tile would end up in the middle of
  // the screen.
  if (!areaMask->HasSetPixel())
    node.ThrowInvalidChildException(c_Xml_InitialLocationAreaMask);

  std::map<std::wstring, DynJigsawElementSample> samples;
  tsr::RefCounterPtr<tsr::SettingsNode> samplesNode;
  node.GetExistingChild(c_Xml_TileSamples, true, samplesNode);
  tsr::RefCounterPtr<tsr::SettingsNodeEnumerator> children;
  samplesNode->EnumChildren(children);
  tsr::RefCounterPtr<tsr::SettingsNode> child;
  while (children->Next(child)) {
    DynJigsawElementSample sample;
    sample.image = new tsr::TImage(m_screen, *child, std::wstring());
    tsr::RefCounterPtr<tsr::Sprite> sprite = sample.image->GetSprite();
    sprite->Placement().SetMaintainIntegerPosition(false).SetPositionOrigin(tsr::RelPosOrigin());
    sprite->SetRotationCenter(0, 0);
    sample.mask = new PieceMask(child->GetExistingString(c_Xml_Source), child->GetString(c_Xml_Mask, L""));
    tsr::StringUtilityT<wchar_t>::Tokenize(child->GetExistingString(c_Xml_CompatibleTiles),
                                           sample.compatibleTiles);
    sample.connections = ParseConnections(child->GetExistingString(c_Xml_Connections));
    sample.flat = child->Get<bool>(c_Xml_Flat, false);
    // The child's name is the key by which tile columns, compatibility lists and saved games refer
    // to a sample. A repeated name replaces the earlier sample.
    samples[child->GetName()] = std::move(sample);
  }

  Configuration config;
  config.gameFieldSize = fieldSize;
  config.elementSize = elementSize;
  config.tileSize = tileSize;
  config.marginLeft = margins[0];
  config.marginRight = margins[1];
  config.marginTop = margins[2];
  config.marginBottom = margins[3];
  config.tileRect = tileRect;
  config.targetArea = targetArea;
  config.initialLocationMask = areaMask;
  config.samples = std::move(samples);
  // CreateGameTiles reads m_config, so the new settings have to be in place before it runs. If it
  // throws, a second swap brings the old ones back; the drag and the groups are touched only after
  // it has succeeded.
  std::swap(m_config, config);
  std::vector<DynJigsawTile> tiles;
  try {
    CreateGameTiles(tiles);
  } catch (...) {
    std::swap(m_config, config);
    throw;
  }
  EndDrag();
  ShuffleGameTiles(std::move(tiles));
}

void DynJigsawPuzzleEngine::StartNewGame() {
  Shuffle();
}

// The new tiles are composed before the old groups are cleared, so a failure to compose throws
// with those groups still there. The drag is ended in either case.
void DynJigsawPuzzleEngine::Shuffle() {
  EndDrag();
  std::vector<DynJigsawTile> tiles;
  CreateGameTiles(tiles);
  ShuffleGameTiles(std::move(tiles));
}

// The set has to match exactly: asking for {T} does not return a sample with {T, L}. An empty
// result means that no sample fits.
std::vector<std::wstring>
DynJigsawPuzzleEngine::FindSamplesByConnections(const std::set<e_DynJigsawConnection>& wanted,
                                                bool flatOnly) const {
  std::vector<std::wstring> names;
  for (const auto& sample : m_config.samples) {
    if (sample.second.connections == wanted && (!flatOnly || sample.second.flat))
      names.push_back(sample.first);
  }
  return names;
}

// Walks the samples instead of returning the stored list, so a listed name without a sample drops
// out and a name listed twice appears once, which keeps the random choice even.
std::vector<std::wstring>
DynJigsawPuzzleEngine::FindCompatibleElementSamples(const std::wstring& left) const {
  std::vector<std::wstring> names;
  auto it = m_config.samples.find(left);
  if (it == m_config.samples.end())
    return names;
  const std::vector<std::wstring>& accepted = it->second.compatibleTiles;
  for (const auto& sample : m_config.samples) {
    if (std::find(accepted.begin(), accepted.end(), sample.first) != accepted.end())
      names.push_back(sample.first);
  }
  return names;
}

// The test runs one way: each left element has to list the right element of the same row, while
// the lists of the right column are not consulted. Columns of different height or an unknown left
// name do not fit.
bool DynJigsawPuzzleEngine::AreColumnsCompatible(const std::vector<std::wstring>& left,
                                                 const std::vector<std::wstring>& right) const {
  if (left.size() != right.size())
    return false;
  for (std::size_t r = 0; r < left.size(); ++r) {
    auto it = m_config.samples.find(left[r]);
    if (it == m_config.samples.end())
      return false;
    const std::vector<std::wstring>& accepted = it->second.compatibleTiles;
    if (std::find(accepted.begin(), accepted.end(), right[r]) == accepted.end())
      return false;
  }
  return true;
}

// Fills one strip as long as all tiles together, column by column and top to bottom, with a random
// candidate for each cell. Returns false at the first cell without a candidate; the strip is then
// incomplete, and the assign at the start resets it for the next try.
bool DynJigsawPuzzleEngine::ComposeStrip(Columns& strip) const {
  const int columns = m_config.tileSize.x, rows = m_config.tileSize.y;
  strip.assign(static_cast<std::size_t>(m_config.gameFieldSize * columns), std::vector<std::wstring>());
  for (int t = 0; t < m_config.gameFieldSize; ++t) {
    for (int c = 0; c < columns; ++c) {
      std::vector<std::wstring>& column = strip[static_cast<std::size_t>(t * columns + c)];
      int flats = 0;
      for (int r = 0; r < rows; ++r) {
        std::vector<std::wstring> candidates;
        // With tiles two columns wide, the first tile and each right-hand column are chosen by
        // connections. The left column of a later tile is chosen from the lists of the column
        // before it; for tile 1 that is strip[1].
        if (t == 0 || c % 2 == 1) {
          // The top row asks for no R and the bottom row for no L. In the first column of a strip
          // three rows high, the rows ask for {T, L}, {T, R, L} and {T, R}.
          std::set<e_DynJigsawConnection> wanted{c == 0 ? e_DynJigsawConnection_T : e_DynJigsawConnection_B};
          if (r > 0)
            wanted.insert(e_DynJigsawConnection_R);
          if (r < rows - 1)
            wanted.insert(e_DynJigsawConnection_L);
          // Both ends of the whole strip take flat samples only. In the other columns chosen here,
          // the last row drops its flat candidates if all rows above it are flat, so such a column
          // cannot be flat from top to bottom like an end.
          const bool outer = (t == 0 && c == 0) || (t == m_config.gameFieldSize - 1 && c == columns - 1);
          candidates = FindSamplesByConnections(wanted, outer);
          if (!outer && r == rows - 1 && flats == r)
            candidates.erase(
                std::remove_if(candidates.begin(), candidates.end(),
                               [this](const std::wstring& name) { return m_config.samples.at(name).flat; }),
                candidates.end());
        } else {
          // The left element of the tile edge lists the right one, as bonding asks.
          candidates = FindCompatibleElementSamples(
              strip[static_cast<std::size_t>(t * columns - 1)][static_cast<std::size_t>(r)]);
        }
        if (candidates.empty())
          return false;
        const std::wstring& name =
            candidates[static_cast<std::size_t>(RandomIndex(static_cast<int>(candidates.size())))];
        column.push_back(name);
        if (m_config.samples.at(name).flat)
          ++flats;
      }
    }
  }
  return true;
}

// Throws when no try gives a complete strip, and leaves tiles alone until one does. Each tile gets
// its share of the columns and, as preferredPosition, the slot matching its place in the strip;
// ShuffleGameTiles sets the actual position and rotation.
void DynJigsawPuzzleEngine::CreateGameTiles(std::vector<DynJigsawTile>& tiles) const {
  Columns strip;
  bool composed = false;
  // A random choice may run into a dead end that another choice avoids.
  for (int i = 0; i < c_MaxComposeTries && !composed; ++i)
    composed = ComposeStrip(strip);
  if (!composed)
    tsr::ExceptionStream() << L"Missing tiles in description." << tsr::ExceptionEnd;
  tiles.clear();
  const std::size_t columns = static_cast<std::size_t>(m_config.tileSize.x);
  for (int t = 0; t < m_config.gameFieldSize; ++t) {
    DynJigsawTile tile;
    const auto first = strip.begin() + static_cast<long>(static_cast<std::size_t>(t) * columns);
    tile.columns.assign(first, first + static_cast<long>(columns));
    tile.preferredPosition = GetSlotPosition(t);
    tiles.push_back(std::move(tile));
  }
}

// Draws the tiles in random order, which also becomes their drawing order, and gives each a group
// of its own. The state's old groups are lost.
void DynJigsawPuzzleEngine::ShuffleGameTiles(std::vector<DynJigsawTile> tiles) {
  RectF range;
  m_screen.GetScreenRect(range);
  const PointF half(m_config.tileRect.right * 0.5f, m_config.tileRect.bottom * 0.5f);
  // This is the range for tile centres, half a tile in from each screen edge, so that an upright
  // tile lies wholly on the screen. On a screen 800 wide, a tile 100 wide gets centres from 50 to
  // 750.
  range = RectF(range.left + half.x, range.top + half.y, range.right - half.x, range.bottom - half.y);
  m_state->groups.clear();
  while (!tiles.empty()) {
    const std::size_t index = static_cast<std::size_t>(RandomIndex(static_cast<int>(tiles.size())));
    DynJigsawTile tile = std::move(tiles[index]);
    tiles.erase(tiles.begin() + static_cast<long>(index));
    PointF centre;
    bool placed = false;
    for (int i = 0; i < c_MaxScatterTries && !placed; ++i) {
      const float x = static_cast<float>(range.left + tsr::GameRandom::Uniform() * range.GetWidth());
      const float y = static_cast<float>(range.top + tsr::GameRandom::Uniform() * range.GetHeight());
      centre = PointF(x, y);
      // The mask is asked about the tile's centre, not its corner, so parts of a tile may reach
      // beyond the scatter area.
      placed = m_config.initialLocationMask &&
               m_config.initialLocationMask->HitTest(tsr::PointT<int>(RoundHalfUp(x), RoundHalfUp(y)));
    }
    if (!placed) {
      centre = PointF((range.left + range.right) * 0.5f, (range.top + range.bottom) * 0.5f);
      tsr::LogStream(tsr::e_LogRecord_Warning)
          << L"No place of the DynJigsaw scatter area was found for a tile; it goes to the middle."
          << std::endl;
    }
    tile.position = tile.initialPosition = centre - half;
    // Angles go from 0 towards -90 degrees: a Uniform of 0.5 gives -45. The initial values are
    // kept apart because RestartGame returns to them.
    tile.rotation = tile.initialRotation = static_cast<float>(tsr::GameRandom::Uniform() * -90.0);
    tile.dragOrigin = PointF(-1.0f, -1.0f);
    m_state->groups.push_back(DynJigsawGroup{std::move(tile)});
  }
}

// Gives the first problem found in loaded groups, or an empty string when they fit the
// configuration. Column sizes and element names are checked before the joins, which compare outer
// columns through the samples.
std::wstring DynJigsawPuzzleEngine::CheckGroups(const Groups& groups) const {
  int count = 0;
  for (const DynJigsawGroup& group : groups)
    count += static_cast<int>(group.size());
  if (count != m_config.gameFieldSize)
    return L"the tile count does not fit";
  std::vector<char> slotUsed(static_cast<std::size_t>(m_config.gameFieldSize), 0);
  RectF screen;
  m_screen.GetScreenRect(screen);
  for (const DynJigsawGroup& group : groups) {
    for (std::size_t n = 0; n < group.size(); ++n) {
      const DynJigsawTile& tile = group[n];
      if (tile.columns.size() != static_cast<std::size_t>(m_config.tileSize.x))
        return L"a tile does not fit the configuration";
      for (const std::vector<std::wstring>& column : tile.columns) {
        if (column.size() != static_cast<std::size_t>(m_config.tileSize.y))
          return L"a tile does not fit the configuration";
        for (const std::wstring& name : column) {
          if (!m_config.samples.count(name))
            return L"a tile names an unknown element";
        }
      }
      int slot = -1;
      for (int k = 0; k < m_config.gameFieldSize && slot < 0; ++k) {
        if (IsDynJigsawSamePlace(tile.preferredPosition, GetSlotPosition(k)))
          slot = k;
      }
      // Together with the tile count tested above, one free slot per tile means that each slot is
      // claimed exactly once.
      if (slot < 0 || slotUsed[static_cast<std::size_t>(slot)])
        return L"the preferred positions are not the slots";
      slotUsed[static_cast<std::size_t>(slot)] = 1;
      for (const PointF& p : {tile.position, tile.initialPosition}) {
        if (std::fabs(p.x) > c_MaxCoordinate || std::fabs(p.y) > c_MaxCoordinate)
          return L"a position is out of range";
      }
      if (std::fabs(tile.rotation) > 360.0f || std::fabs(tile.initialRotation) > 360.0f)
        return L"a rotation is out of range";
      // Tiles of a group are laid out from its first one: with that at x = 40 and tiles 100 wide,
      // the third has to be at 240, upright and a valid right neighbour of the second.
      if (n > 0) {
        const PointF expected(group[0].position.x + static_cast<float>(n) * m_config.tileRect.right,
                              group[0].position.y);
        if (!IsDynJigsawSamePlace(tile.position, expected) || std::fabs(tile.rotation) >= c_Epsilon ||
            !FollowsInStrip(groups, group[n - 1], tile) ||
            !AreColumnsCompatible(group[n - 1].columns.back(), tile.columns.front()))
          return L"a group's tiles are not joined";
      }
    }
    if (!GetGroupRect(group).Intersects(screen))
      return L"a group lies off the screen";
  }
  // Merge asks the same before it makes a bond, so a game that was played here and stored passes;
  // a single group has nothing left to join.
  if (groups.size() > 1 && !CanFinish(groups, true))
    return L"the groups can no longer be joined";
  return std::wstring();
}

// From the first assignment on, the engine works in the caller's object, so a shuffle below fills
// that state. The cast is unchecked: state has to be a DynJigsawState.
void DynJigsawPuzzleEngine::SetGameState(MinigameState& state) {
  DynJigsawState& given = static_cast<DynJigsawState&>(state);
  m_state = &given;
  EndDrag();
  // An undamaged state without groups is a game that has not begun. It gets new tiles, and if it
  // is already marked solved, these are laid out finished at once.
  if (given.damage.empty() && given.groups.empty()) {
    Shuffle();
    if (given.IsSolved())
      SetSolved();
    return;
  }
  const std::wstring problem = given.damage.empty() ? CheckGroups(given.groups) : given.damage;
  if (!problem.empty()) {
    WarnDiscardedState(c_Kind, problem);
    // Cleared once reported, because the fresh tiles that follow have nothing to do with the
    // damage.
    given.damage.clear();
    Shuffle();
    return;
  }
  // Stored drag origins are dropped: no drag is running after a load, and StartDrag sets them
  // anew.
  for (DynJigsawGroup& group : given.groups) {
    for (DynJigsawTile& tile : group)
      tile.dragOrigin = PointF(-1.0f, -1.0f);
  }
  EnsureVisible();
}

// Moves starting places whose tile centre is off the screen back to its edge. On a screen 800
// wide, a tile 100 wide starting at x = 900 has its centre at 950; this is clamped to 800, and the
// start becomes 750.
void DynJigsawPuzzleEngine::EnsureVisible() {
  RectF screen;
  m_screen.GetScreenRect(screen);
  const PointF half(m_config.tileRect.right * 0.5f, m_config.tileRect.bottom * 0.5f);
  for (DynJigsawGroup& group : m_state->groups) {
    for (DynJigsawTile& tile : group) {
      const PointF centre = tile.initialPosition + half;
      if (Inside(screen, centre))
        continue;
      const PointF clamped(std::min(std::max(centre.x, screen.left), screen.right),
                           std::min(std::max(centre.y, screen.top), screen.bottom));
      // Has to be measured before initialPosition changes. A tile still lying at its start moves
      // along with it, while one that has been moved keeps its place.
      const bool unmoved = std::hypot(tile.position.x - tile.initialPosition.x,
                                      tile.position.y - tile.initialPosition.y) < c_Epsilon;
      tile.initialPosition = clamped - half;
      if (unmoved)
        tile.position = tile.initialPosition;
    }
  }
}

// Breaks the groups up and puts each tile back at its starting place and angle. The same tiles are
// used again; no new strip is composed.
void DynJigsawPuzzleEngine::RestartGame() {
  EndDrag();
  Groups singles;
  for (DynJigsawGroup& group : m_state->groups) {
    for (DynJigsawTile& tile : group) {
      tile.position = tile.initialPosition;
      tile.rotation = tile.initialRotation;
      tile.dragOrigin = PointF(-1.0f, -1.0f);
      singles.push_back(DynJigsawGroup{tile});
    }
  }
  m_state->groups = std::move(singles);
  EnsureVisible();
}

// Lays the tiles upright on their preferred slots as one group and marks the state solved. Sorting
// by x alone is enough, because all slots share one y.
void DynJigsawPuzzleEngine::SetSolved() {
  EndDrag();
  DynJigsawGroup all;
  for (DynJigsawGroup& group : m_state->groups)
    all.insert(all.end(), group.begin(), group.end());
  // Left to right, so that the first tile is the one on the first slot.
  std::stable_sort(all.begin(), all.end(), [](const DynJigsawTile& a, const DynJigsawTile& b) {
    return a.preferredPosition.x < b.preferredPosition.x;
  });
  for (DynJigsawTile& tile : all) {
    tile.position = tile.preferredPosition;
    tile.rotation = 0;
  }
  m_state->groups.clear();
  if (!all.empty())
    m_state->groups.push_back(std::move(all));
  m_state->SetSolved(true);
}

bool DynJigsawPuzzleEngine::IsSolved() const {
  return m_state->IsSolved();
}

// The screen less the configured margins; CancelDrag uses it to decide whether a dropped group may
// stay where it is.
RectF DynJigsawPuzzleEngine::GetWholeAreaRect() const {
  RectF screen;
  m_screen.GetScreenRect(screen);
  return RectF(screen.left + m_config.marginLeft, screen.top + m_config.marginTop,
               screen.right - m_config.marginRight, screen.bottom - m_config.marginBottom);
}

// Leaves the rotation out: a turned tile still reports its upright rectangle.
RectF DynJigsawPuzzleEngine::GetTileRect(const DynJigsawTile& tile) const {
  return RectF(m_config.tileRect.left + tile.position.x, m_config.tileRect.top + tile.position.y,
               m_config.tileRect.right + tile.position.x, m_config.tileRect.bottom + tile.position.y);
}

// The result is relative to the upright tile's top left corner and takes its size from the
// sample's image, not from the cell. A bad index or a sample without an image gives an empty
// rectangle, which RenderScene skips.
RectF DynJigsawPuzzleEngine::GetTileElementRect(const DynJigsawTile& tile,
                                                const tsr::PointT<int>& element) const {
  if (element.x < 0 || element.y < 0 || static_cast<std::size_t>(element.x) >= tile.columns.size() ||
      static_cast<std::size_t>(element.y) >= tile.columns[static_cast<std::size_t>(element.x)].size())
    return RectF();
  auto it = m_config.samples.find(
      tile.columns[static_cast<std::size_t>(element.x)][static_cast<std::size_t>(element.y)]);
  if (it == m_config.samples.end() || !it->second.image)
    return RectF();
  const RectF placed = it->second.image->GetSprite()->GetPlacementRect(false);
  float left = element.x * m_config.elementSize.x;
  const float top = element.y * m_config.elementSize.y;
  // Elements with a T connection are aligned to the right edge of their cell, others to the left.
  // With cells 50 wide and an image 60 wide in column 1, left becomes 50 + 50 - 60 = 40, so the
  // image ends at 100 and its extra width reaches into column 0.
  if (it->second.connections.count(e_DynJigsawConnection_T))
    left += m_config.elementSize.x - placed.GetWidth();
  return RectF(left, top, left + placed.GetWidth(), top + placed.GetHeight());
}

RectF DynJigsawPuzzleEngine::GetGroupRect(const DynJigsawGroup& group) const {
  RectF all;
  for (std::size_t i = 0; i < group.size(); ++i) {
    const RectF r = GetTileRect(group[i]);
    // The first tile replaces the default rectangle instead of being united with it, so the result
    // covers the tiles and nothing else.
    all = i == 0 ? r
                 : RectF(std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
                         std::max(all.bottom, r.bottom));
  }
  return all;
}

// Turns the point about the tile's centre to undo the tile's rotation, so that callers can compare
// it with upright element rectangles. For a 100 by 100 tile at (0, 0) turned by -90, the point
// (50, 100) lies at 90 degrees from the centre; the sum is 0, and the result is (100, 50).
PointF DynJigsawPuzzleEngine::GetRelativePos(const PointF& point, const DynJigsawTile& tile) const {
  if (std::fabs(tile.rotation) <= c_Epsilon)
    return point - tile.position;
  const PointF m(tile.position.x + m_config.tileRect.right * 0.5f,
                 tile.position.y + m_config.tileRect.bottom * 0.5f);
  const double d = std::hypot(point.x - m.x, point.y - m.y);
  const double a = tile.rotation * 3.1415926535 / 180.0 + std::atan2(point.y - m.y, point.x - m.x);
  return PointF(static_cast<float>(m.x + d * std::cos(a)), static_cast<float>(m.y + d * std::sin(a))) -
         tile.position;
}

// Slots are numbered from 0 at the left. The number is not checked, and one past the end simply
// continues the row.
PointF DynJigsawPuzzleEngine::GetSlotPosition(int slot) const {
  return PointF(m_config.targetArea.left + static_cast<float>(slot) * m_config.tileRect.right,
                m_config.targetArea.top);
}

// Goes through the groups backwards, since RenderScene draws them forwards, so the topmost group
// under the point wins. The element masks decide rather than the rectangles, so a click on a clear
// part falls through to what lies below. Returns -1 when nothing is hit.
int DynJigsawPuzzleEngine::HitTest(const PointF& point) const {
  const Groups& groups = m_state->groups;
  for (std::size_t g = groups.size(); g-- > 0;) {
    for (const DynJigsawTile& tile : groups[g]) {
      const PointF p = GetRelativePos(point, tile);
      for (std::size_t i = 0; i < tile.columns.size(); ++i) {
        for (std::size_t j = 0; j < tile.columns[i].size(); ++j) {
          auto it = m_config.samples.find(tile.columns[i][j]);
          if (it == m_config.samples.end() || !it->second.mask)
            continue;
          const RectF r =
              GetTileElementRect(tile, tsr::PointT<int>(static_cast<int>(i), static_cast<int>(j)));
          if (it->second.mask->HitTest(tsr::PointT<int>(RoundHalfUp(p.x - r.left), RoundHalfUp(p.y - r.top))))
            return static_cast<int>(g);
        }
      }
    }
  }
  return -1;
}

// found may be null when only the answer matters. The pointer handed out refers into group and is
// good only until that vector changes.
bool DynJigsawPuzzleEngine::FindTileByPosition(const DynJigsawGroup& group, const PointF& point,
                                               const DynJigsawTile** found) const {
  for (const DynJigsawTile& tile : group) {
    if (IsDynJigsawSamePlace(tile.position, point)) {
      if (found)
        *found = &tile;
      return true;
    }
  }
  return false;
}

void DynJigsawPuzzleEngine::StartDrag(const PointF& point, int group) {
  Groups& groups = m_state->groups;
  if (group < 0 || static_cast<std::size_t>(group) >= groups.size())
    return;
  m_dragging = true;
  m_dragConfirmed = false;
  m_dragStart = point;
  // The picked group moves to the end of the list, where it draws on top and where DragTo,
  // CanAcceptDrag, AcceptDrag, CancelDrag and Merge look for it. Group indices obtained earlier no
  // longer hold after this.
  if (static_cast<std::size_t>(group) != groups.size() - 1) {
    DynJigsawGroup picked = std::move(groups[static_cast<std::size_t>(group)]);
    groups.erase(groups.begin() + group);
    groups.push_back(std::move(picked));
  }
  DynJigsawGroup& dragged = groups.back();
  // A single turned tile straightens, keeping the spot under the pointer.
  if (dragged.size() == 1 && std::fabs(dragged[0].rotation) >= c_Epsilon) {
    // Has to be read while the old rotation is still set; after zeroing it, the plain offset would
    // come back and the grabbed spot would slip away from the pointer.
    const PointF relative = GetRelativePos(point, dragged[0]);
    dragged[0].rotation = 0;
    dragged[0].position = point - relative;
  }
  // Recorded after straightening, so a cancelled drag returns the tile upright to this place, not
  // to its turned one.
  for (DynJigsawTile& tile : dragged)
    tile.dragOrigin = tile.position;
  Notify(e_DynJigsawTileAction_Drag);
}

// Positions come from the drag origin plus the whole shift so far, not from the previous move, so
// rounding errors do not add up and joined tiles keep their spacing.
void DynJigsawPuzzleEngine::DragTo(const PointF& point) {
  if (!m_dragging || m_state->groups.empty())
    return;
  for (DynJigsawTile& tile : m_state->groups.back())
    tile.position = point - m_dragStart + tile.dragOrigin;
}

// Returns 1 when the drop counts. The pointer has to be in the target area, but the slot is the
// one nearest to the group's first tile: with slots at x = 100, 200 and 300 and that tile level
// with them at 230, slot is 1. On a tie the lower slot stays.
int DynJigsawPuzzleEngine::CanAcceptDrag(const PointF& point, int& slot) const {
  const Groups& groups = m_state->groups;
  if (groups.empty() || !Inside(m_config.targetArea, point))
    return 0;
  const PointF first = groups.back()[0].position;
  slot = 0;
  float best = 0;
  for (int k = 0; k < m_config.gameFieldSize; ++k) {
    const PointF s = GetSlotPosition(k);
    const float distance = std::hypot(s.x - first.x, s.y - first.y);
    if (k == 0 || distance < best) {
      best = distance;
      slot = k;
    }
  }
  // A single tile may not land on a slot where another group already has a tile. Longer groups are
  // accepted without this test.
  if (groups.back().size() == 1) {
    for (std::size_t g = 0; g + 1 < groups.size(); ++g) {
      if (FindTileByPosition(groups[g], GetSlotPosition(slot)))
        return 0;
    }
  }
  return 1;
}

void DynJigsawPuzzleEngine::AcceptDrag(int slot) {
  DynJigsawGroup& dragged = m_state->groups.back();
  // Exactly onto the slots, tile by tile.
  for (std::size_t j = 0; j < dragged.size(); ++j) {
    // Exact slot positions make the edges of neighbouring groups meet, which CanMergeGroups relies
    // on.
    dragged[j].position = GetSlotPosition(slot + static_cast<int>(j));
    dragged[j].rotation = 0;
  }
  // The drag is over before the listener is told, so it does not find one still running. Drop is
  // reported for each accepted drag, Bond only if at least one group joined.
  EndDrag();
  Notify(e_DynJigsawTileAction_Drop);
  if (Merge(m_state->groups))
    Notify(e_DynJigsawTileAction_Bond);
}

// A group that is still well in view stays where it was let go. Only one that misses the area
// inset by 20 goes back to its drag origin: with no margins and a screen starting at 0, a group
// whose right edge is at 15 returns. DropWrong is reported in both cases.
void DynJigsawPuzzleEngine::CancelDrag() {
  if (!m_state->groups.empty()) {
    const RectF whole = GetWholeAreaRect();
    const RectF area(whole.left + 20, whole.top + 20, whole.right - 20, whole.bottom - 20);
    DynJigsawGroup& dragged = m_state->groups.back();
    if (!area.Intersects(GetGroupRect(dragged))) {
      for (DynJigsawTile& tile : dragged) {
        tile.position = tile.dragOrigin;
        tile.rotation = 0;
      }
    }
  }
  EndDrag();
  Notify(e_DynJigsawTileAction_DropWrong);
}

void DynJigsawPuzzleEngine::FinishDrag(const PointF& point) {
  int slot = 0;
  if (CanAcceptDrag(point, slot) == 1)
    AcceptDrag(slot);
  else
    CancelDrag();
}

// Two groups can bond only if they are level and the side edges touch, within
// c_DynJigsawSamePlace. Which one is on the left follows from the edge that meets, and then its
// last tile is tested against the first tile of the other.
bool DynJigsawPuzzleEngine::CanMergeGroups(const DynJigsawGroup& dragged, const DynJigsawGroup& other) const {
  if (dragged.empty() || other.empty())
    return false;
  const RectF a = GetGroupRect(dragged), b = GetGroupRect(other);
  const bool sameTop = std::fabs(a.top - b.top) < c_DynJigsawSamePlace;
  const bool otherLeft = sameTop && std::fabs(a.left - b.right) < c_DynJigsawSamePlace;
  const bool otherRight = sameTop && std::fabs(a.right - b.left) < c_DynJigsawSamePlace;
  if (!otherLeft && !otherRight)
    return false;
  const DynJigsawGroup& left = otherLeft ? other : dragged;
  const DynJigsawGroup& right = otherLeft ? dragged : other;
  return FollowsInStrip(m_state->groups, left.back(), right.front()) &&
         AreColumnsCompatible(left.back().columns.back(), right.front().columns.front());
}

// Compares tiles by their columns, not by identity, so tiles that look alike can stand in for each
// other. In a strip A B A C, either A may come before B and either may come before C, wherever the
// tiles now lie.
bool DynJigsawPuzzleEngine::FollowsInStrip(const Groups& all, const DynJigsawTile& left,
                                           const DynJigsawTile& right) const {
  for (const DynJigsawGroup& a : all) {
    for (const DynJigsawTile& l : a) {
      if (l.columns != left.columns)
        continue;
      const PointF next(l.preferredPosition.x + m_config.tileRect.right, l.preferredPosition.y);
      for (const DynJigsawGroup& b : all) {
        for (const DynJigsawTile& r : b) {
          if (r.columns == right.columns && IsDynJigsawSamePlace(r.preferredPosition, next))
            return true;
        }
      }
    }
  }
  return false;
}

// Tries to bond the last group with each of the others until nothing more fits. Each bond is built
// in a copy and taken over only if the remaining groups can still be joined, so a refused one
// leaves groups unchanged.
bool DynJigsawPuzzleEngine::Merge(Groups& groups) const {
  bool joined = false;
  std::size_t i = 0;
  while (groups.size() > 1 && i < groups.size() - 1) {
    if (!CanMergeGroups(groups.back(), groups[i])) {
      ++i;
      continue;
    }
    Groups merged = groups;
    // i stays below the last index, so other and dragged are different vectors; inserting a
    // vector's own range into itself would not be allowed.
    const DynJigsawGroup& other = merged[i];
    DynJigsawGroup& dragged = merged.back();
    // The dragged group stays where it was dropped; the other joins it.
    const PointF anchor = dragged[0].position;
    // When the other group lies in front, the anchor tile moves back by its length. With tiles 100
    // wide, two tiles starting at 100 joined to a tile dropped at 300 give shift -2 and positions
    // 100, 200 and 300.
    const bool inFront = other[0].position.x <= anchor.x;
    const float shift = inFront ? -static_cast<float>(other.size()) : 0.0f;
    dragged.insert(inFront ? dragged.begin() : dragged.end(), other.begin(), other.end());
    for (std::size_t k = 0; k < dragged.size(); ++k) {
      dragged[k].position =
          PointF(anchor.x + (shift + static_cast<float>(k)) * m_config.tileRect.right, anchor.y);
      dragged[k].rotation = 0;
    }
    // The erase moves the later groups down, so other and dragged must not be used after it.
    merged.erase(merged.begin() + static_cast<long>(i));
    // A bond can fit and still strand the rest. In a strip X A Y A Z with two equal A tiles,
    // bonding X A with Z leaves Y and the second A without a place, so the bond is refused and the
    // tiles merely lie side by side.
    if (merged.size() > 1 && !CanFinish(merged, true)) {
      ++i;
      continue;
    }
    // Each bond leaves one group fewer, so starting again from the first group comes to an end.
    groups = std::move(merged);
    joined = true;
    // The grown group may now touch a group already passed.
    i = 0;
  }
  return joined;
}

// Asks only whether the elements fit, without requiring neighbours to follow each other in the
// composed strip, so it can say yes where Merge would refuse.
bool DynJigsawPuzzleEngine::HasMoreMoves(const Groups& groups) const {
  return CanFinish(groups, false);
}

// Builds the table of which group may follow which, from the last column of one and the first
// column of the other, and lets LookAhead search for an order that uses all groups. asInStrip also
// demands that the two tiles be neighbours in the strip. If the search runs out of steps, the
// answer is true.
bool DynJigsawPuzzleEngine::CanFinish(const Groups& groups, bool asInStrip) const {
  if (groups.size() <= 1)
    return true;
  std::vector<std::vector<char>> joins(groups.size(), std::vector<char>(groups.size(), 0));
  for (std::size_t a = 0; a < groups.size(); ++a) {
    for (std::size_t b = 0; b < groups.size(); ++b) {
      if (a != b && !groups[a].empty() && !groups[b].empty())
        joins[a][b] =
            AreColumnsCompatible(groups[a].back().columns.back(), groups[b].front().columns.front()) &&
            (!asInStrip || FollowsInStrip(groups, groups[a].back(), groups[b].front()));
    }
  }
  LookAhead search(std::move(joins));
  const bool finishable = search.CanFinish();
  if (search.GaveUp())
    tsr::LogStream(tsr::e_LogRecord_Warning)
        << L"The DynJigsaw look-ahead stopped after " << c_MaxLookAheadSteps << L" steps; the bond is made."
        << std::endl;
  return finishable;
}

// Forgets the drag but leaves the tiles where they are; callers that want them moved do so first.
void DynJigsawPuzzleEngine::EndDrag() {
  m_dragging = false;
  m_dragConfirmed = false;
  m_dragStart = PointF(-1.0f, -1.0f);
}

void DynJigsawPuzzleEngine::Notify(e_DynJigsawTileAction action) {
  if (m_listener)
    m_listener->OnTileAction(action);
}

PointF DynJigsawPuzzleEngine::ToWorld(const tsr::MouseHitTestInfo& info) const {
  return m_screen.GetCoordConv().WindowToWorld(info.GetMousePosition());
}

// A press during a drag is ignored, so a group picked up by a click stays in hand until the
// release that follows.
void DynJigsawPuzzleEngine::OnPointerPress(const tsr::MouseHitTestInfo& info) {
  if (IsSolved() || m_dragging)
    return;
  const PointF point = ToWorld(info);
  const int group = HitTest(point);
  if (group >= 0)
    StartDrag(point, group);
}

void DynJigsawPuzzleEngine::OnPointerMove(const tsr::MouseHitTestInfo& info) {
  if (!m_dragging)
    return;
  const tsr::PointT<int> window = info.GetMousePosition();
  // The drag start is kept in world coordinates, while the threshold applies to window distances,
  // so the start is converted back. Reaching it in either direction is enough, and the drag then
  // stays confirmed even if the pointer returns.
  const PointF start = m_screen.GetCoordConv().WorldToWindowFloat(m_dragStart);
  const float shift = static_cast<float>(GetDragDetectShift());
  if (std::fabs(window.x - start.x) >= shift || std::fabs(window.y - start.y) >= shift)
    m_dragConfirmed = true;
  // The group follows from the first move on; the threshold only decides what a release means.
  DragTo(ToWorld(info));
}

void DynJigsawPuzzleEngine::OnPointerRelease(const tsr::MouseHitTestInfo& info) {
  if (!m_dragging)
    return;
  // A release without movement picks the group up; the next one drops it.
  if (m_dragConfirmed)
    FinishDrag(ToWorld(info));
  else
    m_dragConfirmed = true;
}

void DynJigsawPuzzleEngine::CalcScene() {
  if (m_dragging)
    m_screen.GetCursorManager().SetCursor(tsr::e_Cursor_ByName, L"CursorHand");
}

// Draws the groups first to last, so the last one ends up on top. Tiles share the sprite of a
// sample, so position, centre and angle are set anew before each Render.
void DynJigsawPuzzleEngine::RenderScene() {
  const PointF centre((m_config.tileRect.left + m_config.tileRect.right) * 0.5f,
                      (m_config.tileRect.top + m_config.tileRect.bottom) * 0.5f);
  for (const DynJigsawGroup& group : m_state->groups) {
    for (const DynJigsawTile& tile : group) {
      for (std::size_t i = 0; i < tile.columns.size(); ++i) {
        for (std::size_t j = 0; j < tile.columns[i].size(); ++j) {
          auto it = m_config.samples.find(tile.columns[i][j]);
          if (it == m_config.samples.end() || !it->second.image)
            continue;
          const RectF r =
              GetTileElementRect(tile, tsr::PointT<int>(static_cast<int>(i), static_cast<int>(j)));
          const float w = r.GetWidth(), h = r.GetHeight();
          if (w <= 0 || h <= 0)
            continue;
          tsr::RefCounterPtr<tsr::Sprite> sprite = it->second.image->GetSprite();
          // Both centres are fractions of the image size, which is why empty images are skipped
          // above. With r.left = 50, w = 50 and a tile 200 wide, the centre is -1 and the rotation
          // centre (100 - 50) / 50 = 1. All elements thus turn about the middle of the tile and
          // stay together.
          sprite->Placement().SetPosition(tile.position).SetCenter(-r.left / w, -r.top / h);
          sprite->SetRotationCenter((centre.x - r.left) / w, (centre.y - r.top) / h);
          sprite->SetRotationAngle(tile.rotation);
          sprite->Render();
        }
      }
    }
  }
}

// An interrupted pointer is treated like a drop outside the target area, so the group is never
// bonded here.
void DynJigsawPuzzleEngine::OnPointerCancel(e_CancelCause /*cause*/) {
  if (m_dragging)
    CancelDrag();
}

void DynJigsawPuzzleEngine::OnTouchesEnded(tsr::TouchInput& /*input*/, const tsr::TouchInfoList& touches) {
  if (const tsr::TouchInfo* touch = tsr::FirstTouchInPhase(touches, tsr::e_TouchPhase_Ended)) {
    // The touch may end away from its last reported move, so the group is first brought to the end
    // point. This can also confirm the drag, which makes the release drop the group instead of
    // keeping it in hand.
    OnPointerMove(touch->GetHitTestInfo());
    OnPointerRelease(touch->GetHitTestInfo());
  }
}

} // namespace DelveCore
