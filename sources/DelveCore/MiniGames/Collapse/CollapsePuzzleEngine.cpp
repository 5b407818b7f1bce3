/*
 * Plays a puzzle in which connected blocks of one colour are removed and the rest falls and slides
 * toward the centre. A click only removes the group; the caller then repeats Process until it
 * returns 0, and each step reports its moves. Settle runs the same two rules to the end on a copy,
 * which lets the help search try whole games without touching the real field. The state holds the
 * field and the earlier boards for undo, and a restored state has to match the level's size, fixed
 * cells and colours.
 */
#include <DelveCore/MiniGames/Collapse/CollapsePuzzleEngine.h>

#include <DelveCore/Location/SettingsChildren.h>
#include <DelveCore/MiniGames/MinigameData.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Nucleus/DebugLog.h>

#include <algorithm>
#include <set>

namespace DelveCore {

namespace {

const wchar_t* const c_Kind = L"Collapse";
const wchar_t* const c_Xml_FieldSize = L"FieldSize";
const wchar_t* const c_Xml_MinNeighbors = L"MinNeighbors";
const wchar_t* const c_Xml_Levels = L"Levels";

using Point = tsr::PointT<int>;

bool Inside(const CollapseField& field, const Point& p) {
  // The row is checked before it is indexed, so the order of these tests matters.
  return p.y >= 0 && p.y < static_cast<int>(field.size()) && p.x >= 0 &&
         p.x < static_cast<int>(field[static_cast<std::size_t>(p.y)].size());
}

// Outside the field an empty cell is returned, so callers can look past an edge without a test of
// their own.
const CollapseCell& CellAt(const CollapseField& field, const Point& p) {
  static const CollapseCell empty;
  return Inside(field, p) ? field[static_cast<std::size_t>(p.y)][static_cast<std::size_t>(p.x)] : empty;
}

// Unlike CellAt this does not check the point, which must lie inside.
CollapseCell& At(CollapseField& field, const Point& p) {
  return field[static_cast<std::size_t>(p.y)][static_cast<std::size_t>(p.x)];
}

bool HasBlocks(const CollapseField& field) {
  for (const auto& row : field) {
    for (const CollapseCell& cell : row) {
      if (cell.kind == e_CollapseCellKind_Block)
        return true;
    }
  }
  return false;
}

int Width(const CollapseField& field) {
  return field.empty() ? 0 : static_cast<int>(field[0].size());
}

// Depth first: left, right, the row below, the row above.
void Flood(const CollapseField& field, const Point& p, std::vector<Point>& list,
           std::vector<std::vector<bool>>& visited, bool anyColour) {
  if (!Inside(field, p) || visited[static_cast<std::size_t>(p.y)][static_cast<std::size_t>(p.x)])
    return;
  const CollapseCell& cell = CellAt(field, p);
  if (cell.kind != e_CollapseCellKind_Block)
    return;
  // Marked before the recursion, or two neighbouring blocks would call each other without end.
  visited[static_cast<std::size_t>(p.y)][static_cast<std::size_t>(p.x)] = true;
  list.push_back(p);
  const Point next[] = {Point(p.x - 1, p.y), Point(p.x + 1, p.y), Point(p.x, p.y - 1), Point(p.x, p.y + 1)};
  for (const Point& n : next) {
    const CollapseCell& other = CellAt(field, n);
    if (other.kind == e_CollapseCellKind_Block && (anyColour || other.colour == cell.colour))
      Flood(field, n, list, visited, anyColour);
  }
}

void Remove(CollapseField& field, const CollapsePuzzleEngine::Points& group) {
  for (const Point& p : group) {
    // Kind and colour are both reset, so a removed cell equals one that was empty from the start.
    At(field, p).kind = e_CollapseCellKind_Empty;
    At(field, p).colour.clear();
  }
}

std::wstring Key(const CollapseField& field) {
  std::wstring key;
  for (const auto& row : field)
    key += FormatCollapseRow(row) + L';';
  return key;
}

// Tries clicks depth first. The board count and the set of seen boards are shared by all depths,
// so the limit holds for the whole search.
struct Search {
  int minNeighbors;
  int boards = 0;
  std::set<std::wstring> seen;

  // On entry path holds the clicks made so far. It is extended only on success; a failed branch
  // works on a copy and leaves it as it was.
  bool Run(const CollapseField& field, CollapsePuzzleEngine::Points& path) {
    std::vector<std::vector<bool>> visited(field.size());
    for (std::size_t r = 0; r < field.size(); ++r)
      visited[r].assign(field[r].size(), false);
    for (int y = 0; y < static_cast<int>(field.size()); ++y) {
      for (int x = 0; x < Width(field); ++x) {
        const Point p(x, y);
        if (visited[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)])
          continue;
        // Groups are disjoint: the flood marks this one as seen.
        CollapsePuzzleEngine::Points group;
        Flood(field, p, group, visited, false);
        // Empty and fixed cells give a group of size 0 and are passed over here too.
        if (static_cast<int>(group.size()) < minNeighbors)
          continue;
        CollapseField copy = field;
        Remove(copy, group);
        // Tested before settling, since falling and sliding cannot remove blocks.
        if (!HasBlocks(copy)) {
          path.push_back(p);
          return true;
        }
        CollapsePuzzleEngine::Settle(copy);
        if (++boards > CollapsePuzzleEngine::c_MaxSearchBoards)
          return false;
        // A board reached before by another order of clicks has already failed, so it is not
        // searched again. Every click removes blocks, so the recursion cannot return to a board it
        // is still working on.
        if (seen.insert(Key(copy)).second) {
          CollapsePuzzleEngine::Points extended = path;
          extended.push_back(p);
          if (Run(copy, extended)) {
            path = extended;
            return true;
          }
          // The limit was passed somewhere deeper; leaving here unwinds all depths instead of
          // trying more groups.
          if (boards > CollapsePuzzleEngine::c_MaxSearchBoards)
            return false;
        }
      }
    }
    return false;
  }
};

// The rule for a gap across or right of the centre: the right part slides
// left to begin at max(a, centre + 1), then the left part right to end at
// the centre.
void CloseTowardCentre(CollapseField& field, int a, int b, int centre, CollapsePuzzleEngine::Moves& moves) {
  CollapsePuzzleEngine::Points right;
  CollapsePuzzleEngine::FindNeighbors(field, Point(b + 1, 0), right, true);
  // A part that reaches back over the gap is joined to the other side above the bottom row, and it
  // must not slide. For a free part with centre 7 and a gap from 6 to 9, column 10 moves by -(10 -
  // 8) = -2 to column 8.
  if (std::all_of(right.begin(), right.end(), [b](const Point& p) { return p.x > b; }))
    CollapsePuzzleEngine::SlideCells(field, right, -(b + 1 - std::max(a, centre + 1)), moves);
  // A gap wholly right of the centre is closed by the right part alone.
  if (a > centre)
    return;
  CollapsePuzzleEngine::Points left;
  CollapsePuzzleEngine::FindNeighbors(field, Point(a - 1, 0), left, true);
  // In the same example the left part moves by 7 + 1 - 6 = 2, so column 5 arrives at 7, next to
  // the right part.
  if (std::all_of(left.begin(), left.end(), [a](const Point& p) { return p.x < a; }))
    CollapsePuzzleEngine::SlideCells(field, left, centre + 1 - a, moves);
}

} // namespace

CollapsePuzzleEngine::CollapsePuzzleEngine() : MinigameEngineT(c_Kind) {}

void CollapsePuzzleEngine::LoadConfiguration(const tsr::SettingsNode& node) {
  const Point size = node.Get(c_Xml_FieldSize, Point(16, 16));
  if (size.x < 1 || size.y < 1 || size.x > CollapseState::c_MaxFieldSize ||
      size.y > CollapseState::c_MaxFieldSize)
    node.ThrowInvalidChildException(c_Xml_FieldSize);
  tsr::RefCounterPtr<tsr::SettingsNode> levelsNode;
  node.GetExistingChild(c_Xml_Levels, false, levelsNode);
  std::vector<CollapseField> levels;
  ForEachChild(*levelsNode, [&](const tsr::SettingsNode& level) {
    if (level.GetName().rfind(L"Level", 0) != 0)
      return;
    CollapseField field;
    // Row1 of the settings becomes row 0, the bottom of the field.
    for (int r = 0; r < size.y; ++r)
      field.push_back(ParseCollapseRow(level.GetExistingString(L"Row" + std::to_wstring(r + 1)), size.x));
    // A level without blocks would count as solved before the first click.
    if (!HasBlocks(field))
      level.ThrowInvalidChildException(L"Row1");
    levels.push_back(std::move(field));
  });
  if (levels.empty())
    ThrowNoLevels(c_Kind);

  // Members change only after every level has been read, so an exception above leaves the former
  // puzzle whole.
  m_width = size.x;
  m_height = size.y;
  // Smaller settings are raised to 2, so a single block can never be removed alone.
  m_minNeighbors = std::max(2, node.Get(c_Xml_MinNeighbors, 2));
  m_levels = std::move(levels);
  m_state->field.clear();
  m_state->history.clear();
  m_state->fieldSize = size;
  StartNewGame();
}

bool CollapsePuzzleEngine::HoldsNoGame(const CollapseState& state) const {
  return state.levelIndex == -1 && state.field.empty();
}

void CollapsePuzzleEngine::CopyGameTo(CollapseState& state) const {
  state.levelIndex = m_state->levelIndex;
  state.fieldSize = m_state->fieldSize;
  state.field = m_state->field;
  state.history = m_state->history;
}

std::wstring CollapsePuzzleEngine::CheckState(const CollapseState& state) const {
  if (state.levelIndex < 0 || state.levelIndex >= GetConfigurationCount())
    return L"level index out of range";
  if (state.fieldSize != Point(m_width, m_height))
    return L"field size differs from the level";
  if (state.history.size() > static_cast<std::size_t>(CollapseState::c_MaxUndoSteps))
    return L"more than 1000 undo steps";
  const CollapseField& level = m_levels[static_cast<std::size_t>(state.levelIndex)];
  std::wstring problem = CheckField(state.field, level);
  // Undo puts an earlier board back without a check, so each one is checked here; the first
  // problem ends the loop.
  for (std::size_t i = 0; problem.empty() && i < state.history.size(); ++i)
    problem = CheckField(state.history[i], level);
  return problem;
}

std::wstring CollapsePuzzleEngine::CheckField(const CollapseField& field, const CollapseField& level) const {
  if (field.size() != static_cast<std::size_t>(m_height))
    return L"wrong number of rows";
  std::set<std::wstring> colours;
  for (const auto& row : level) {
    for (const CollapseCell& cell : row) {
      if (cell.kind == e_CollapseCellKind_Block)
        colours.insert(cell.colour);
    }
  }
  for (std::size_t r = 0; r < field.size(); ++r) {
    if (field[r].size() != static_cast<std::size_t>(m_width))
      return L"wrong row length";
    for (std::size_t c = 0; c < field[r].size(); ++c) {
      const CollapseCell& cell = field[r][c];
      // Clicks, falls and slides leave fixed cells where the level has them, so a difference
      // cannot come from play.
      if ((cell.kind == e_CollapseCellKind_Fixed) != (level[r][c].kind == e_CollapseCellKind_Fixed))
        return L"fixed cells differ from the level";
      if (cell.kind == e_CollapseCellKind_Block && !colours.count(cell.colour))
        return L"unknown colour '" + cell.colour + L"'";
    }
  }
  return std::wstring();
}

void CollapsePuzzleEngine::StartNewGame() {
  SelectConfiguration(RandomIndex(GetConfigurationCount()));
}

void CollapsePuzzleEngine::RestartGame() {
  SelectConfiguration(m_state->levelIndex);
}

void CollapsePuzzleEngine::SelectConfiguration(int index) {
  if (static_cast<unsigned>(index) >= m_levels.size())
    return;
  m_state->levelIndex = index;
  m_state->field = m_levels[static_cast<std::size_t>(index)];
  m_state->history.clear();
}

bool CollapsePuzzleEngine::IsSolved() const {
  if (m_state->levelIndex == -1)
    return false;
  return !HasBlocks(m_state->field);
}

void CollapsePuzzleEngine::SetSolved() {
  // Without the earlier boards, Undo cannot bring blocks back after the win.
  m_state->history.clear();
  for (auto& row : m_state->field) {
    for (CollapseCell& cell : row)
      cell.kind = e_CollapseCellKind_Empty;
  }
  m_state->SetSolved(true);
}

CollapseCell CollapsePuzzleEngine::GetCell(const Point& p) const {
  return CellAt(m_state->field, p);
}

// Appends to the list without clearing it. Nothing is added when the point is outside the field or
// holds no block. With anyColour the result is the whole connected mass, which the slide rule
// moves as one.
void CollapsePuzzleEngine::FindNeighbors(const CollapseField& field, const Point& p, Points& list,
                                         bool anyColour) {
  // The list is also the visited set; a grid answers membership at once.
  std::vector<std::vector<bool>> visited(field.size());
  for (std::size_t r = 0; r < field.size(); ++r)
    visited[r].assign(field[r].size(), false);
  for (const Point& q : list) {
    if (Inside(field, q))
      visited[static_cast<std::size_t>(q.y)][static_cast<std::size_t>(q.x)] = true;
  }
  Flood(field, p, list, visited, anyColour);
}

// The group is filled even when it is too small, so the result has to be tested and not the list.
bool CollapsePuzzleEngine::HitTest(const Point& p, Points& group) const {
  group.clear();
  FindNeighbors(m_state->field, p, group, false);
  return static_cast<int>(group.size()) >= m_minNeighbors;
}

bool CollapsePuzzleEngine::Click(const Point& p) {
  Points group;
  if (!HitTest(p, group))
    return false;
  // The board is saved before the removal, so one undo step also takes back the falls and slides
  // that follow. Beyond the limit the oldest board is dropped.
  m_state->history.push_back(m_state->field);
  if (m_state->history.size() > static_cast<std::size_t>(CollapseState::c_MaxUndoSteps))
    m_state->history.erase(m_state->history.begin());
  Remove(m_state->field, group);
  return true;
}

bool CollapsePuzzleEngine::ProcessFall(CollapseField& field, Moves& moves) {
  moves.clear();
  const int height = static_cast<int>(field.size());
  // Rows are filled from the bottom, so each block drops its full way in one move. A column of
  // empty, empty, red, blue yields red from row 2 to 0, then blue from row 3 to 1.
  for (int a = 0; a + 1 < height; ++a) {
    for (int i = 0; i < static_cast<int>(field[static_cast<std::size_t>(a)].size()); ++i) {
      if (CellAt(field, Point(i, a)).kind != e_CollapseCellKind_Empty)
        continue;
      for (int k = a + 1; k < height; ++k) {
        const CollapseCell& above = CellAt(field, Point(i, k));
        if (above.kind == e_CollapseCellKind_Empty)
          continue;
        // The nearest occupied cell decides. A fixed one ends the search, so blocks above it stay
        // where they are.
        if (above.kind == e_CollapseCellKind_Block) {
          moves.emplace_back(Point(i, k), Point(i, a));
          std::swap(At(field, Point(i, k)), At(field, Point(i, a)));
        }
        break;
      }
    }
  }
  return !moves.empty();
}

bool CollapsePuzzleEngine::ProcessSlide(CollapseField& field, Moves& moves) {
  moves.clear();
  if (field.empty())
    return false;
  const int width = Width(field);
  // For width 16 this is 7.5 cut to 7, the left of the two middle columns; for width 15 it is 7,
  // the exact middle.
  const int centre = static_cast<int>(width * 0.5f - 0.5f);
  std::vector<std::pair<int, int>> gaps;
  for (int i = 0; i < width;) {
    if (CellAt(field, Point(i, 0)).kind != e_CollapseCellKind_Empty) {
      ++i;
      continue;
    }
    const int a = i;
    while (i < width && CellAt(field, Point(i, 0)).kind == e_CollapseCellKind_Empty)
      ++i;
    const int b = i - 1;
    // Only a run of empty bottom cells with a block on both sides is a gap. Runs at an edge or
    // beside a fixed cell are left open.
    if (a > 0 && CellAt(field, Point(a - 1, 0)).kind == e_CollapseCellKind_Block && b + 1 < width &&
        CellAt(field, Point(b + 1, 0)).kind == e_CollapseCellKind_Block)
      gaps.emplace_back(a, b);
  }
  if (gaps.empty())
    return false;

  const int a0 = gaps.front().first;
  const int b0 = gaps.front().second;
  // A gap that ends at or before the centre is closed from the left: for columns 2 to 3 the left
  // part moves by 3 - 2 + 1 = 2, and column 1 arrives at 3.
  if (b0 <= centre) {
    Points left;
    FindNeighbors(field, Point(a0 - 1, 0), left, true);
    if (std::all_of(left.begin(), left.end(), [a0](const Point& p) { return p.x < a0; }))
      SlideCells(field, left, b0 - a0 + 1, moves);
  } else if (gaps.size() == 1) {
    CloseTowardCentre(field, a0, b0, centre, moves);
  }
  // Only the first and last gaps are handled in one call. Those between wait for a later call,
  // when the gaps are found anew.
  if (gaps.size() >= 2 && (gaps.back().second > centre || moves.empty()))
    CloseTowardCentre(field, gaps.back().first, gaps.back().second, centre, moves);
  return !moves.empty();
}

// Moves all cells by one common distance so that their shape is kept. Takes the list by value
// because it is sorted here, and returns false when nothing can move.
bool CollapsePuzzleEngine::SlideCells(CollapseField& field, Points cells, int shift, Moves& moves) {
  const int direction = shift > 0 ? 1 : -1;
  int distance = std::abs(shift);
  for (const Point& p : cells) {
    for (int m = 1; m <= distance; ++m) {
      const Point q(p.x + direction * m, p.y);
      // The edge or a fixed cell in the way of any one cell shortens the distance for all: with a
      // shift of 3 and a fixed cell three columns ahead, the whole part moves 2.
      if (!Inside(field, q) || CellAt(field, q).kind == e_CollapseCellKind_Fixed) {
        distance = m - 1;
        break;
      }
    }
  }
  if (distance == 0)
    return false;
  const int s = direction * distance;
  // Sorted so that the reverse walk below starts with the leading cell of each row. For columns 3
  // and 4 moving right by 1, 4 goes to 5 first and frees its place for 3; the other order would
  // swap the two blocks.
  std::sort(cells.begin(), cells.end(), [direction](const Point& l, const Point& r) {
    const bool less = l.y != r.y ? l.y < r.y : l.x < r.x;
    const bool greater = l.y != r.y ? l.y > r.y : l.x > r.x;
    return direction > 0 ? less : greater;
  });
  for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
    const Point to(it->x + s, it->y);
    moves.emplace_back(*it, to);
    std::swap(At(field, *it), At(field, to));
  }
  return true;
}

void CollapsePuzzleEngine::Settle(CollapseField& field) {
  Moves moves;
  // Each step moves a block down or toward the centre, so this ends; the
  // bound only guards against a rule change.
  for (int step = 0; step < 100000; ++step) {
    // Sliding is tried only when nothing can fall, the same order as in Process, so a searched
    // board ends like a played one.
    if (!ProcessFall(field, moves) && !ProcessSlide(field, moves))
      return;
  }
}

// Does one step and tells which: 1 for a fall, 2 for a slide, 0 when the field is at rest.
int CollapsePuzzleEngine::Process(Moves& moves) {
  if (ProcessFall(m_state->field, moves))
    return 1;
  return ProcessSlide(m_state->field, moves) ? 2 : 0;
}

// Looks at the field as it stands, so the answer is final only once Process has returned 0.
bool CollapsePuzzleEngine::HasMoreMoves() const {
  Points group;
  for (int y = 0; y < m_height; ++y) {
    for (int x = 0; x < m_width; ++x) {
      if (HitTest(Point(x, y), group))
        return true;
    }
  }
  return false;
}

// The path lists one point per click, each meant for the board after the earlier clicks have
// settled. False means either no solution or a search that gave up; only the second is logged.
bool CollapsePuzzleEngine::GetHelp(Points& path) const {
  path.clear();
  Search search{m_minNeighbors, 0, {}};
  if (search.Run(m_state->field, path))
    return true;
  if (search.boards > c_MaxSearchBoards)
    tsr::LogStream(tsr::e_LogRecord_Warning) << L"Collapse puzzle: the solution search gave up after "
                                             << c_MaxSearchBoards << L" boards." << std::endl;
  path.clear();
  return false;
}

bool CollapsePuzzleEngine::Undo() {
  if (m_state->history.empty())
    return false;
  m_state->field = m_state->history.back();
  m_state->history.pop_back();
  return true;
}

} // namespace DelveCore
