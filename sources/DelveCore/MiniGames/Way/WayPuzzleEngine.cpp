/*
 * Runs a puzzle in which pipes are turned until every plant has a route to a spring connector. The
 * level's tiles stay fixed in m_configurations, while the game itself is only a grid of quarter
 * turns from 0 to 3 in the shared state. Grid joins the two and searches from each plant through
 * matching connections. Loading replaces the levels and starts a game, which picks a level, sets
 * the turns to zero and shuffles them until some plant is dry, where it can. State checks, the
 * solved test and the shuffle all rest on that same search.
 */
#include <DelveCore/MiniGames/Way/WayPuzzleEngine.h>

#include <DelveCore/Location/SettingsChildren.h>
#include <DelveCore/MiniGames/MinigameData.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/GameRandom.h>
#include <Tessera/Nucleus/StringUtility.h>

#include <algorithm>
#include <deque>

namespace DelveCore {

namespace {

const wchar_t* const c_Kind = L"Way";
const wchar_t* const c_Xml_FieldSize = L"FieldSize";
const wchar_t* const c_Xml_Levels = L"Levels";
const wchar_t* const c_Xml_SpringOrigin = L"SpringOrigin";
const wchar_t* const c_Xml_GameField = L"GameField";
const int c_MaxShuffles = 32;

using Point = tsr::PointT<int>;
using Field = std::vector<std::vector<int>>;
using DirectionMap = std::map<Point, e_WayConnection, LessPoint>;

const Point c_NoCell(-1, -1);

// Directions 0 to 3 are up, right, down and left, with y growing downwards. The mask wraps larger
// values, so direction + 2 is the way back: 3 + 2 = 5 becomes 1.
Point Step(const Point& cell, int direction) {
  static const Point steps[] = {Point(0, -1), Point(1, 0), Point(0, 1), Point(-1, 0)};
  return cell + steps[direction & 3];
}

bool Inside(const Point& cell, const Point& size) {
  return cell.x >= 0 && cell.y >= 0 && cell.x < size.x && cell.y < size.y;
}

// A cell's tile and its turns in one grid.
struct Grid {
  // Only references are held, so a Grid must not outlive the level and turns it was built from.
  const std::vector<WayTile>& cells;
  Point size;
  const Field& field;

  // Cells outside the field and empty cells both give null, so the search needs just one test for
  // a blocked way.
  const WayTile* Tile(const Point& cell) const {
    if (!Inside(cell, size))
      return nullptr;
    const WayTile& tile = cells[static_cast<std::size_t>(cell.x + size.x * cell.y)];
    return tile.kind == e_WayTile_None ? nullptr : &tile;
  }
  // A row or column missing from the field counts as zero turns, which lets ReadLevel pass an
  // empty field for an unturned level.
  int Steps(const Point& cell) const {
    if (cell.y < 0 || cell.y >= static_cast<int>(field.size()))
      return 0;
    const std::vector<int>& row = field[static_cast<std::size_t>(cell.y)];
    return cell.x < 0 || cell.x >= static_cast<int>(row.size()) ? 0 : row[static_cast<std::size_t>(cell.x)];
  }
  std::vector<e_WayConnection> Rotated(const Point& cell) const {
    std::vector<e_WayConnection> out;
    if (const WayTile* tile = Tile(cell)) {
      const int steps = Steps(cell);
      // Each turn moves a connection clockwise by one: with 2 turns, 3 (left) becomes 5 & 3 = 1
      // (right).
      for (e_WayConnection c : tile->connections)
        out.push_back(static_cast<e_WayConnection>((c + steps) & 3));
    }
    return out;
  }

  // Breadth-first from start until a spring connector; end stays (-1, -1)
  // when none is reached.
  void DirectionMapFrom(const Point& start, Point& end, DirectionMap& map) const {
    end = c_NoCell;
    map.clear();
    std::deque<Point> queue{start};
    while (!queue.empty()) {
      const Point cell = queue.front();
      queue.pop_front();
      const WayTile* tile = Tile(cell);
      if (tile && tile->kind == e_WayTile_SpringConnector) {
        end = cell;
        return;
      }
      for (e_WayConnection d : Rotated(cell)) {
        const Point next = Step(cell, d);
        // The start is not in the map at first, so a neighbour may enter it and queue it again.
        // That second visit adds nothing, as its neighbours are known by then, and RouteBack stops
        // at the start before looking it up.
        if (map.count(next) || !Tile(next))
          continue;
        const std::vector<e_WayConnection> back = Rotated(next);
        // Two tiles join only if both open towards each other: going right (1) needs the next tile
        // to open left, (1 + 2) & 3 = 3.
        if (std::find(back.begin(), back.end(), static_cast<e_WayConnection>((d + 2) & 3)) != back.end()) {
          map[next] = d;
          queue.push_back(next);
        }
      }
    }
  }

  // From the spring connector back to start; false without a route.
  static bool RouteBack(const Point& start, const Point& end, const DirectionMap& map,
                        std::vector<Point>& route) {
    route.clear();
    Point cell = end;
    // Each step leads to the cell the search came from; the bound only
    // guards against a map not made by the search.
    for (std::size_t steps = 0; cell != start; ++steps) {
      // An end of (-1, -1) from a failed search has no entry, so the missing route is reported
      // here.
      auto it = map.find(cell);
      if (it == map.end() || steps > map.size())
        return false;
      route.push_back(cell);
      cell = Step(cell, it->second + 2);
    }
    route.push_back(start);
    return true;
  }

  void Status(const std::map<std::wstring, std::vector<WayTile>>& plants, std::vector<Point>& watered,
              std::vector<Point>& wet) const {
    watered.clear();
    wet.clear();
    DirectionMap map;
    std::vector<Point> route;
    for (const auto& type : plants) {
      for (const WayTile& plant : type.second) {
        Point end;
        DirectionMapFrom(plant.position, end, map);
        if (!RouteBack(plant.position, end, map, route))
          continue;
        watered.push_back(plant.position);
        // Wet cells come from one shortest route per plant, ends included, not from all connected
        // pipes. Routes may share cells, hence the test for duplicates.
        for (const Point& cell : route) {
          if (std::find(wet.begin(), wet.end(), cell) == wet.end())
            wet.push_back(cell);
        }
      }
    }
  }

  bool AllWatered(const std::map<std::wstring, std::vector<WayTile>>& plants) const {
    std::vector<Point> watered, wet;
    Status(plants, watered, wet);
    for (const auto& type : plants) {
      for (const WayTile& plant : type.second) {
        if (std::find(watered.begin(), watered.end(), plant.position) == watered.end())
          return false;
      }
    }
    return true;
  }
};

// A turn by one step changes what a tile connects.
bool TurnChanges(const WayTile& tile) {
  // With none or all four directions a quarter turn gives the same set. ParseCell drops repeated
  // letters, so a size of 4 means all four.
  return !tile.connections.empty() && tile.connections.size() < 4;
}

// Reads one cell such as "pipe:NE": a name, then the open sides after a colon. Any name other than
// pipe, spring or empty makes a plant of that type, so a misspelt word does too. plantType is
// written only for plants.
WayTile ParseCell(const std::wstring& text, const Point& position, std::wstring& plantType) {
  WayTile tile;
  tile.position = position;
  const std::size_t colon = text.find(L':');
  const std::wstring name = tsr::StringUtilityT<wchar_t>::Trim(text.substr(0, colon), L" ");
  if (name.empty() || name == L"empty")
    return tile;
  if (name == L"pipe") {
    tile.kind = e_WayTile_Pipe;
  } else if (name == L"spring") {
    tile.kind = e_WayTile_SpringConnector;
  } else {
    tile.kind = e_WayTile_Plant;
    plantType = name;
  }
  if (colon != std::wstring::npos) {
    static const wchar_t letters[] = L"NESW";
    for (wchar_t c : text.substr(colon + 1)) {
      for (int d = 0; d < 4; ++d) {
        const e_WayConnection connection = static_cast<e_WayConnection>(d);
        if (c == letters[d] &&
            std::find(tile.connections.begin(), tile.connections.end(), connection) == tile.connections.end())
          tile.connections.push_back(connection);
      }
    }
  }
  std::sort(tile.connections.begin(), tile.connections.end());
  return tile;
}

WayPuzzleEngine::WayConfiguration ReadLevel(const tsr::SettingsNode& level, const Point& size) {
  WayPuzzleEngine::WayConfiguration config;
  config.springTopLeft = level.GetExisting<Point>(c_Xml_SpringOrigin);
  // Starts with all cells empty, so a row with fewer entries than the field leaves the rest empty;
  // surplus entries are ignored by the loop below.
  config.cells.assign(static_cast<std::size_t>(size.x * size.y), WayTile());
  tsr::RefCounterPtr<tsr::SettingsNode> fieldNode;
  level.GetExistingChild(c_Xml_GameField, false, fieldNode);
  bool turnable = false;
  for (int y = 0; y < size.y; ++y) {
    std::vector<std::wstring> cells;
    tsr::StringUtilityT<wchar_t>::Tokenize(fieldNode->GetExistingString(L"Row" + std::to_wstring(y + 1)),
                                           cells);
    for (int x = 0; x < size.x && x < static_cast<int>(cells.size()); ++x) {
      std::wstring type;
      const WayTile tile = ParseCell(cells[static_cast<std::size_t>(x)], Point(x, y), type);
      if (tile.kind == e_WayTile_Pipe) {
        config.pipes.push_back(tile);
        turnable = turnable || TurnChanges(tile);
      } else if (tile.kind == e_WayTile_SpringConnector) {
        config.springConnectors.push_back(tile);
      } else if (tile.kind == e_WayTile_Plant) {
        config.plants[type].push_back(tile);
      }
      config.cells[static_cast<std::size_t>(x + size.x * y)] = tile;
    }
  }
  // Without plants the level would be solved at once; without a pipe whose
  // turn changes anything it could not be shuffled.
  if (config.plants.empty() || !turnable)
    level.ThrowInvalidChildException(c_Xml_GameField);
  // Plants watered without the pipes that turn stay watered whatever the turns.
  std::vector<WayTile> withoutPipes = config.cells;
  for (WayTile& tile : withoutPipes) {
    if (tile.kind == e_WayTile_Pipe && TurnChanges(tile))
      tile = WayTile();
  }
  const Field zeros;
  // The tiles left look the same after any turn or cannot be turned, so if they water every plant
  // by themselves, no shuffle could make the level unsolved.
  if (Grid{withoutPipes, size, zeros}.AllWatered(config.plants))
    level.ThrowInvalidChildException(c_Xml_GameField);
  return config;
}

} // namespace

WayPuzzleEngine::WayPuzzleEngine() : MinigameEngineT(c_Kind) {}

void WayPuzzleEngine::LoadConfiguration(const tsr::SettingsNode& node) {
  const Point size = node.Get(c_Xml_FieldSize, Point(10, 9));
  if (size.x < 1 || size.y < 1 || size.x > WayState::c_MaxFieldSize || size.y > WayState::c_MaxFieldSize)
    node.ThrowInvalidChildException(c_Xml_FieldSize);
  tsr::RefCounterPtr<tsr::SettingsNode> levelsNode;
  node.GetExistingChild(c_Xml_Levels, false, levelsNode);
  // Levels are gathered in a local list, so an exception from ReadLevel leaves the old levels and
  // the running game in place.
  std::vector<WayConfiguration> levels;
  ForEachChild(*levelsNode,
               [&](const tsr::SettingsNode& level) { levels.push_back(ReadLevel(level, size)); });
  if (levels.empty())
    ThrowNoLevels(c_Kind);
  m_configurations = std::move(levels);
  m_fieldSize = size;
  // Needs the new levels and size already stored, since selecting a level sizes the turn grid from
  // m_fieldSize.
  StartNewGame();
}

const WayPuzzleEngine::WayConfiguration* WayPuzzleEngine::Selected() const {
  const int index = m_state->selectedConfiguration;
  // The cast turns a negative index such as -1 into a very large number, so one comparison rejects
  // both ends of the range.
  return static_cast<unsigned>(index) < m_configurations.size()
             ? &m_configurations[static_cast<std::size_t>(index)]
             : nullptr;
}

// Returns the first problem found, or an empty text. The order matters: the index is checked
// before the level is fetched, and the row count and length before cells are read.
std::wstring WayPuzzleEngine::CheckState(const WayState& state) const {
  if (static_cast<unsigned>(state.selectedConfiguration) >= m_configurations.size())
    return L"level index out of range";
  if (state.gameFieldSize != m_fieldSize)
    return L"field size differs from the level";
  if (static_cast<int>(state.gameField.size()) != m_fieldSize.y)
    return L"wrong number of rows";
  const WayConfiguration& level = m_configurations[static_cast<std::size_t>(state.selectedConfiguration)];
  for (int y = 0; y < m_fieldSize.y; ++y) {
    const std::vector<int>& row = state.gameField[static_cast<std::size_t>(y)];
    if (static_cast<int>(row.size()) != m_fieldSize.x)
      return L"wrong row length";
    for (int x = 0; x < m_fieldSize.x; ++x) {
      const int steps = row[static_cast<std::size_t>(x)];
      if (steps < 0 || steps > 3)
        return L"turn out of range";
      if (steps != 0 && level.cells[static_cast<std::size_t>(x + m_fieldSize.x * y)].kind != e_WayTile_Pipe)
        return L"a turn on a cell without a pipe";
    }
  }
  // A game saved unsolved never has every plant watered.
  if (Grid{level.cells, m_fieldSize, state.gameField}.AllWatered(level.plants))
    return L"an unsolved game waters every plant";
  return std::wstring();
}

void WayPuzzleEngine::SetGameState(MinigameState& state) {
  // A solved state is taken as it is, since CheckState refuses any game with every plant watered.
  // From then on the engine works on the caller's object.
  if (state.IsSolved())
    m_state = &static_cast<WayState&>(state);
  else
    MinigameEngineT::SetGameState(state);
}

bool WayPuzzleEngine::HoldsNoGame(const WayState& state) const {
  return state.selectedConfiguration == -1 && state.gameField.empty();
}

void WayPuzzleEngine::CopyGameTo(WayState& state) const {
  state.selectedConfiguration = m_state->selectedConfiguration;
  state.gameFieldSize = m_state->gameFieldSize;
  state.gameField = m_state->gameField;
}

void WayPuzzleEngine::StartNewGame() {
  SelectConfiguration(RandomIndex(GetConfigurationsCount()));
  Shuffle();
}

void WayPuzzleEngine::RestartGame() {
  Shuffle();
}

bool WayPuzzleEngine::IsSolved() const {
  if (!Selected() || !AllWatered())
    return false;
  // Although the method is const, a positive answer also marks the shared state as solved.
  m_state->SetSolved(true);
  return true;
}

void WayPuzzleEngine::SetSolved() {
  for (std::vector<int>& row : m_state->gameField)
    std::fill(row.begin(), row.end(), 0);
  m_state->SetSolved(true);
}

Point WayPuzzleEngine::GetSpringTopLeft() const {
  const WayConfiguration* level = Selected();
  return level ? level->springTopLeft : c_NoCell;
}

std::vector<WayTile> WayPuzzleEngine::GetPipes() const {
  const WayConfiguration* level = Selected();
  return level ? level->pipes : std::vector<WayTile>();
}

std::vector<WayTile> WayPuzzleEngine::GetSpringConnectors() const {
  const WayConfiguration* level = Selected();
  return level ? level->springConnectors : std::vector<WayTile>();
}

std::vector<std::wstring> WayPuzzleEngine::GetPlantsTypes() const {
  std::vector<std::wstring> types;
  if (const WayConfiguration* level = Selected()) {
    for (const auto& type : level->plants)
      types.push_back(type.first);
  }
  return types;
}

std::vector<WayTile> WayPuzzleEngine::GetPlants(const std::wstring& type) const {
  const WayConfiguration* level = Selected();
  if (!level)
    return std::vector<WayTile>();
  auto it = level->plants.find(type);
  return it == level->plants.end() ? std::vector<WayTile>() : it->second;
}

// The pointer refers into the selected level's cells, so it must not be kept across
// LoadConfiguration, which replaces them. Empty cells and cells outside the field give false.
bool WayPuzzleEngine::GetTile(const Point& cell, const WayTile*& out) const {
  out = nullptr;
  if (const WayConfiguration* level = Selected())
    out = Grid{level->cells, m_fieldSize, m_state->gameField}.Tile(cell);
  return out != nullptr;
}

WayTile WayPuzzleEngine::GetTile(const Point& cell) const {
  const WayTile* tile = nullptr;
  return GetTile(cell, tile) ? *tile : WayTile();
}

int WayPuzzleEngine::GetRotationSteps(const Point& cell) const {
  // Grid needs some tile list, but Steps reads only the turns, so an empty one serves.
  static const std::vector<WayTile> none;
  return Grid{none, m_fieldSize, m_state->gameField}.Steps(cell);
}

std::vector<e_WayConnection> WayPuzzleEngine::GetRotatedConnections(const Point& cell) const {
  const WayConfiguration* level = Selected();
  if (!level)
    return std::vector<e_WayConnection>();
  return Grid{level->cells, m_fieldSize, m_state->gameField}.Rotated(cell);
}

bool WayPuzzleEngine::Rotate(const Point& cell, int steps) {
  const WayTile* tile = nullptr;
  if (!GetTile(cell, tile) || tile->kind != e_WayTile_Pipe ||
      cell.y >= static_cast<int>(m_state->gameField.size()))
    return false;
  std::vector<int>& row = m_state->gameField[static_cast<std::size_t>(cell.y)];
  if (cell.x >= static_cast<int>(row.size()))
    return false;
  int& value = row[static_cast<std::size_t>(cell.x)];
  // Keeps the value in 0 to 3 for negative steps too: 1 - 2 = -1 has remainder -1 in C++, plus 4
  // gives 3, and the last remainder brings 4 to 7 back down.
  value = (((value + steps) % 4) + 4) % 4;
  return true;
}

void WayPuzzleEngine::GetStatus(std::vector<Point>& wateredPlants, std::vector<Point>& wetCells) const {
  wateredPlants.clear();
  wetCells.clear();
  if (const WayConfiguration* level = Selected())
    Grid{level->cells, m_fieldSize, m_state->gameField}.Status(level->plants, wateredPlants, wetCells);
}

bool WayPuzzleEngine::AllWatered() const {
  const WayConfiguration* level = Selected();
  return level && Grid{level->cells, m_fieldSize, m_state->gameField}.AllWatered(level->plants);
}

void WayPuzzleEngine::SelectConfiguration(int index) {
  if (static_cast<unsigned>(index) >= m_configurations.size())
    return;
  m_state->selectedConfiguration = index;
  m_state->gameFieldSize = m_fieldSize;
  m_state->gameField.assign(static_cast<std::size_t>(m_fieldSize.y),
                            std::vector<int>(static_cast<std::size_t>(m_fieldSize.x), 0));
}

void WayPuzzleEngine::ShuffleOnce() {
  for (int y = 0; y < m_fieldSize.y; ++y) {
    // Rotate refuses cells that are not pipes, so the whole field can be walked.
    for (int x = 0; x < m_fieldSize.x; ++x)
      Rotate(Point(x, y), tsr::GameRandom::Index(4));
  }
}

void WayPuzzleEngine::Shuffle() {
  if (!Selected())
    return;
  ShuffleOnce();
  // At most 33 shuffles in all, the first one and 32 more; the bound matters for levels where most
  // turns still water every plant.
  for (int repeat = 0; repeat < c_MaxShuffles && AllWatered(); ++repeat)
    ShuffleOnce();
  if (AllWatered())
    UnwaterOnePlant();
}

// Expects a selected level with every plant watered, as Shuffle ensures. One pipe on a used route
// is turned first; if the plants still find a way, the pipes are then tried one by one.
void WayPuzzleEngine::UnwaterOnePlant() {
  const WayConfiguration& level = *Selected();
  std::vector<Point> watered, wet;
  GetStatus(watered, wet);
  for (const Point& cell : wet) {
    const WayTile* tile = nullptr;
    if (GetTile(cell, tile) && tile->kind == e_WayTile_Pipe && TurnChanges(*tile)) {
      Rotate(cell, 1);
      break;
    }
  }
  // Other routes may still water every plant: try single turns of each pipe.
  for (const WayTile& pipe : level.pipes) {
    for (int steps = 1; steps < 4 && AllWatered(); ++steps) {
      Rotate(pipe.position, 1);
      if (!AllWatered())
        return;
    }
    // Three turns were tried without a dry plant, so a fourth brings the pipe back to where it was
    // (4 % 4 = 0) before the next is tried.
    if (AllWatered())
      Rotate(pipe.position, 1);
  }
  if (AllWatered())
    tsr::LogStream(tsr::e_LogRecord_Warning)
        << L"Way puzzle: no turn of a single pipe leaves a plant dry; the level starts solved." << std::endl;
}

} // namespace DelveCore
