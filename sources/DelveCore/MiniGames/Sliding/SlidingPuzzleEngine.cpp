/*
 * Keeps the rules of a sliding-tile puzzle: it reads the levels, deals a shuffled field and moves
 * tiles into empty cells. A field is a flat list in row order, and each tile carries its home
 * cell, so the puzzle is solved when every entry is back at its own index. LoadConfiguration must
 * come first, as it fills the levels and starts a game; SelectConfiguration lays a level out
 * solved, and Shuffle then mixes it with the same Click that serves the player. CheckState tests a
 * state against the levels.
 */
#include <DelveCore/MiniGames/Sliding/SlidingPuzzleEngine.h>

#include <DelveCore/Location/SettingsChildren.h>
#include <DelveCore/MiniGames/MinigameData.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/GameRandom.h>
#include <Tessera/Nucleus/StringUtility.h>

#include <algorithm>
#include <cwctype>

namespace DelveCore {

namespace {

const wchar_t* const c_Kind = L"Sliding";
const wchar_t* const c_Xml_Levels = L"Levels";
const wchar_t* const c_Xml_GameFieldSize = L"GameFieldSize";
const wchar_t* const c_Xml_MinShuffleSteps = L"MinShuffleSteps";
const wchar_t* const c_Xml_MaxShuffleSteps = L"MaxShuffleSteps";
const wchar_t* const c_Xml_GameField = L"GameField";
const wchar_t* const c_Empty = L"empty";

using Point = tsr::PointT<int>;

// Tile names become element names of the saved state.
bool IsElementName(const std::wstring& name) {
  // An XML element name cannot start with a digit, so "a1" passes and "1a" does not.
  if (name.empty() || !(std::iswalpha(name[0]) || name[0] == L'_'))
    return false;
  return std::all_of(name.begin(), name.end(),
                     [](wchar_t c) { return std::iswalnum(c) || c == L'_' || c == L'-' || c == L'.'; });
}

// Builds one level from its node, with the tiles in solved order, and throws on a bad size, step
// count, tile name or a field without an empty cell.
SlidingPuzzleConfiguration ReadLevel(const tsr::SettingsNode& level) {
  SlidingPuzzleConfiguration config;
  config.fieldSize = level.GetExisting<Point>(c_Xml_GameFieldSize);
  const Point& size = config.fieldSize;
  // The upper limits are tested before the product, which therefore stays small. Two cells are the
  // least that can hold a tile and an empty cell.
  if (size.x < 1 || size.y < 1 || size.x > SlidingState::c_MaxFieldSize ||
      size.y > SlidingState::c_MaxFieldSize || size.x * size.y < 2)
    level.ThrowInvalidChildException(c_Xml_GameFieldSize);
  config.minShuffleSteps = level.Get(c_Xml_MinShuffleSteps, 30);
  config.maxShuffleSteps = level.Get(c_Xml_MaxShuffleSteps, config.minShuffleSteps);
  // Keeps maximum minus minimum at 0 or more, which the step count in Shuffle relies on.
  if (config.maxShuffleSteps < config.minShuffleSteps)
    std::swap(config.minShuffleSteps, config.maxShuffleSteps);
  if (config.minShuffleSteps < 1 || config.maxShuffleSteps > 100000)
    level.ThrowInvalidChildException(c_Xml_MinShuffleSteps);
  bool hasEmpty = false;
  for (int r = 0; r < size.y; ++r) {
    const std::wstring key = std::wstring(c_Xml_GameField) + L"/Row" + std::to_wstring(r + 1);
    std::vector<std::wstring> names;
    tsr::StringUtilityT<wchar_t>::Tokenize(level.GetExistingString(key), names);
    for (int c = 0; c < size.x; ++c) {
      SlidingPuzzleTile tile;
      tile.home = Point(c, r);
      // A cell stays empty if it is marked so or if its row is too short: names a and b in a row
      // of 3 leave the third cell empty. Names beyond the width are ignored.
      if (c < static_cast<int>(names.size()) && names[static_cast<std::size_t>(c)] != c_Empty) {
        tile.name = names[static_cast<std::size_t>(c)];
        if (!IsElementName(tile.name))
          level.ThrowInvalidChildException(key);
      }
      hasEmpty = hasEmpty || tile.name.empty();
      // Appended row by row, so cell (c, r) has index r * width + c; the other methods count on
      // this order.
      config.tiles.push_back(tile);
    }
  }
  // Without an empty cell nothing moves and the puzzle would start solved.
  if (!hasEmpty)
    level.ThrowInvalidChildException(c_Xml_GameField);
  return config;
}

} // namespace

SlidingPuzzleEngine::SlidingPuzzleEngine() : MinigameEngineT(c_Kind) {}

void SlidingPuzzleEngine::LoadConfiguration(const tsr::SettingsNode& node) {
  tsr::RefCounterPtr<tsr::SettingsNode> levelsNode;
  node.GetExistingChild(c_Xml_Levels, false, levelsNode);
  std::vector<SlidingPuzzleConfiguration> levels;
  // Read into a local list first, so a level that throws leaves the earlier levels in place.
  ForEachChild(*levelsNode, [&](const tsr::SettingsNode& level) { levels.push_back(ReadLevel(level)); });
  if (levels.empty())
    ThrowNoLevels(c_Kind);
  m_levels = std::move(levels);
  StartNewGame();
}

bool SlidingPuzzleEngine::HoldsNoGame(const SlidingState& state) const {
  // Level -1 with no cells marks a state in which no game was started.
  return state.selectedConfiguration == -1 && state.gameField.empty();
}

void SlidingPuzzleEngine::CopyGameTo(SlidingState& state) const {
  state.selectedConfiguration = m_state->selectedConfiguration;
  state.gameField = m_state->gameField;
  state.fieldSize = m_state->fieldSize;
}

// Returns an empty string for a state that fits its level, otherwise the reason it does not.
std::wstring SlidingPuzzleEngine::CheckState(const SlidingState& state) const {
  // The cast turns a negative index such as -1 into a huge number, so one comparison covers both
  // ends.
  if (static_cast<unsigned>(state.selectedConfiguration) >= m_levels.size())
    return L"level index out of range";
  const SlidingPuzzleConfiguration& level = m_levels[static_cast<std::size_t>(state.selectedConfiguration)];
  if (state.fieldSize != level.fieldSize)
    return L"field size differs from the level";
  if (state.gameField.size() != level.tiles.size())
    return L"wrong number of cells";
  // Every home cell once, each with the level's tile of that cell.
  std::vector<bool> used(level.tiles.size(), false);
  for (const SlidingPuzzleTile& tile : state.gameField) {
    if (tile.home.x < 0 || tile.home.y < 0 || tile.home.x >= level.fieldSize.x ||
        tile.home.y >= level.fieldSize.y)
      return L"home cell out of range";
    // The index of the home cell in row order: with 3 columns, (2, 1) gives 2 + 3 * 1 = 5.
    const std::size_t home = static_cast<std::size_t>(tile.home.x + level.fieldSize.x * tile.home.y);
    // With the right number of cells and each home in range, no repeats means that every home
    // occurs exactly once.
    if (used[home])
      return L"home cell used twice";
    used[home] = true;
    if (level.tiles[home].name != tile.name)
      return L"unknown tile '" + tile.name + L"'";
  }
  return std::wstring();
}

void SlidingPuzzleEngine::StartNewGame() {
  SelectConfiguration(RandomIndex(GetConfigurationCount()));
  Shuffle();
}

void SlidingPuzzleEngine::RestartGame() {
  // Mixes the field on from where it stands, on the same level; it does not lay the tiles out
  // again.
  Shuffle();
}

void SlidingPuzzleEngine::SelectConfiguration(int index) {
  // An index outside the levels changes nothing.
  if (static_cast<unsigned>(index) >= m_levels.size())
    return;
  const SlidingPuzzleConfiguration& level = m_levels[static_cast<std::size_t>(index)];
  m_state->selectedConfiguration = index;
  m_state->fieldSize = level.fieldSize;
  // The level's tiles are in home order, so the field is solved until Shuffle runs.
  m_state->gameField = level.tiles;
}

Point SlidingPuzzleEngine::GetGameFieldSize() const {
  const int index = m_state->selectedConfiguration;
  return static_cast<unsigned>(index) < m_levels.size() ? m_levels[static_cast<std::size_t>(index)].fieldSize
                                                        : Point(-1, -1);
}

std::wstring SlidingPuzzleEngine::GetTile(const Point& cell) const {
  const int columns = m_state->fieldSize.x;
  // Computed in 64 bits so that a far-off row cannot overflow before the range test.
  const long long i = static_cast<long long>(columns) * cell.y + cell.x;
  if (i < 0 || i >= static_cast<long long>(m_state->gameField.size()))
    return std::wstring();
  return m_state->gameField[static_cast<std::size_t>(i)].name;
}

// Moves the tile of a cell into an empty neighbour and returns the direction it went; None means
// that the field is unchanged.
e_SlideDirection SlidingPuzzleEngine::Click(const Point& cell) {
  std::vector<SlidingPuzzleTile>& field = m_state->gameField;
  const int columns = m_state->fieldSize.x;
  const int count = static_cast<int>(field.size());
  if (columns < 1 || cell.x < 0 || cell.y < 0 || cell.x >= columns)
    return e_SlideDirection_None;
  const int i = columns * cell.y + cell.x;
  if (i >= count || field[static_cast<std::size_t>(i)].name.empty())
    return e_SlideDirection_None;
  struct Neighbour {
    int index;
    bool allowed;
    e_SlideDirection direction;
  };
  // Up and down are limited by the index range alone, but left and right need the column test:
  // with 3 columns, cell (0, 1) has index 3, and index 2 is the end of the row above. With several
  // empty neighbours the first in this order wins.
  const Neighbour neighbours[] = {
      {i - columns, true, e_SlideDirection_Up},
      {i + columns, true, e_SlideDirection_Down},
      {i - 1, cell.x > 0, e_SlideDirection_Left},
      {i + 1, cell.x < columns - 1, e_SlideDirection_Right},
  };
  for (const Neighbour& n : neighbours) {
    if (n.allowed && n.index >= 0 && n.index < count &&
        field[static_cast<std::size_t>(n.index)].name.empty()) {
      // The whole entries are swapped, so each keeps its home cell and name.
      std::swap(field[static_cast<std::size_t>(i)], field[static_cast<std::size_t>(n.index)]);
      return n.direction;
    }
  }
  return e_SlideDirection_None;
}

bool SlidingPuzzleEngine::IsSolved() const {
  // A state without a level has no cells, and the loop below would call it solved.
  if (m_state->selectedConfiguration == -1)
    return false;
  const int columns = m_state->fieldSize.x;
  for (std::size_t i = 0; i < m_state->gameField.size(); ++i) {
    // Turns the index back into a cell: with 3 columns, 5 is (5 % 3, 5 / 3) = (2, 1).
    if (m_state->gameField[i].home != Point(static_cast<int>(i) % columns, static_cast<int>(i) / columns))
      return false;
  }
  return true;
}

void SlidingPuzzleEngine::SetSolved() {
  // Selecting the current level again puts every tile home.
  SelectConfiguration(m_state->selectedConfiguration);
  m_state->SetSolved(true);
}

// Walks at random from the current field by legal moves, which keeps the puzzle solvable, until
// the path has the wanted number of moves without counting detours.
void SlidingPuzzleEngine::Shuffle() {
  const int index = m_state->selectedConfiguration;
  if (static_cast<unsigned>(index) >= m_levels.size())
    return;
  const SlidingPuzzleConfiguration& level = m_levels[static_cast<std::size_t>(index)];
  const int columns = level.fieldSize.x;
  const int rows = level.fieldSize.y;
  const int cells = columns * rows;
  // A draw of 0.5 between 30 and 50 steps gives 30 + 20 * 0.5 = 40.
  const int steps = static_cast<int>(level.minShuffleSteps + (level.maxShuffleSteps - level.minShuffleSteps) *
                                                                 tsr::GameRandom::Uniform());
  std::vector<std::vector<SlidingPuzzleTile>> path{m_state->gameField};
  // Bounds the loop, because a small field may have too few arrangements: two cells with one tile
  // have just two, so the path never gets beyond one move. For 9 cells and 30 steps the limit is
  // 100 * 31 * 9 = 27900 clicks.
  const long long limit = 100LL * (steps + 1) * cells;
  long long clicks = 0;
  for (; static_cast<int>(path.size()) <= steps && clicks < limit; ++clicks) {
    const int idx = static_cast<int>(tsr::GameRandom::Rand() % cells);
    // Here the index is split by rows, so it runs down the columns; each cell still has one index.
    // Clicks that move nothing count towards the limit too.
    if (Click(Point(idx / rows, idx % rows)) == e_SlideDirection_None)
      continue;
    // Coming back to an earlier field cuts off the loop in between: after A, B, C, a return to B
    // leaves A, B. Moves that undo each other thus add no length.
    auto seen = std::find(path.begin(), path.end(), m_state->gameField);
    if (seen == path.end())
      path.push_back(m_state->gameField);
    else
      path.erase(seen + 1, path.end());
  }
  if (clicks >= limit)
    tsr::LogStream(tsr::e_LogRecord_Warning)
        << L"Sliding puzzle: the shuffle stopped after " << clicks << L" clicks with " << (path.size() - 1)
        << L" of " << steps << L" moves." << std::endl;
  // The path includes the starting field, hence one less.
  m_lastShuffleLength = static_cast<int>(path.size()) - 1;
  // A shuffle never ends solved: one more move away.
  for (int idx = 0; IsSolved() && idx < cells; ++idx) {
    // Tries the cells in row order until one moves; that swap takes two entries off their homes
    // and so ends the loop.
    if (Click(Point(idx % columns, idx / columns)) != e_SlideDirection_None)
      ++m_lastShuffleLength;
  }
}

} // namespace DelveCore
