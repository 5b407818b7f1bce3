/*
 * Runs the rules of a puzzle in which drums are turned to target positions. Levels are read and
 * checked from settings into m_levels, while the state object keeps the chosen level index and one
 * position per drum. A turn changes one position and raises the solved flag on a win; disks have
 * no position of their own and take that of the drum that lists them. Levels must be loaded before
 * a game can be chosen, because the getters find the level through Current and answer 0, -1 or an
 * empty list without one.
 */
#include <DelveCore/MiniGames/Calculate/CalculatePuzzleEngine.h>

#include <DelveCore/Location/SettingsChildren.h>
#include <DelveCore/MiniGames/MinigameData.h>

#include <Tessera/Config/SettingsNode.h>

#include <algorithm>

namespace DelveCore {

namespace {

const wchar_t* const c_Kind = L"Calculate";
const wchar_t* const c_Xml_Levels = L"Levels";
const wchar_t* const c_Xml_DrumPositionsCount = L"DrumPositionsCount";
const wchar_t* const c_Xml_WinningPositions = L"WinningPositions";

CalculateConfiguration ReadLevel(const tsr::SettingsNode& level) {
  CalculateConfiguration config;
  config.positionCount = level.GetExisting<int>(c_Xml_DrumPositionsCount);
  if (config.positionCount < 2 || config.positionCount > 360)
    level.ThrowInvalidChildException(c_Xml_DrumPositionsCount);
  config.winningPositions = GetExistingIntList(level, c_Xml_WinningPositions);
  if (config.winningPositions.empty() ||
      config.winningPositions.size() > static_cast<std::size_t>(CalculateState::c_MaxDrums))
    level.ThrowInvalidChildException(c_Xml_WinningPositions);
  for (int value : config.winningPositions) {
    // Zero is refused as a target: a new game puts the drums at 0, so no level can start out
    // solved. With 8 positions the targets may be 1 to 7.
    if (value < 1 || value >= config.positionCount)
      level.ThrowInvalidChildException(c_Xml_WinningPositions);
  }
  for (std::size_t d = 0; d < config.winningPositions.size(); ++d) {
    const std::wstring key = L"Connections/Drum" + std::to_wstring(d + 1);
    std::vector<int> disks = GetExistingIntList(level, key);
    // The disk count is the total length of the lists, so it is final only after this loop, and
    // the range check has to wait for it.
    config.diskCount += static_cast<int>(disks.size());
    for (int& disk : disks)
      --disk;
    config.connections.push_back(std::move(disks));
  }
  // Every disk 1..count named exactly once.
  std::vector<int> named(static_cast<std::size_t>(config.diskCount), 0);
  for (std::size_t d = 0; d < config.connections.size(); ++d) {
    for (int disk : config.connections[d]) {
      // As many entries as disks, all in range and none repeated, leaves no disk out. Lists "1,3"
      // and "2" make three disks and pass; "1,2" and "4" fail, because 4 becomes 3 and the count
      // is 3.
      if (disk < 0 || disk >= config.diskCount || named[static_cast<std::size_t>(disk)]++)
        level.ThrowInvalidChildException(L"Connections/Drum" + std::to_wstring(d + 1));
    }
  }
  return config;
}

} // namespace

CalculatePuzzleEngine::CalculatePuzzleEngine() : MinigameEngineT(c_Kind) {}

void CalculatePuzzleEngine::LoadConfiguration(const tsr::SettingsNode& node) {
  tsr::RefCounterPtr<tsr::SettingsNode> levelsNode;
  node.GetExistingChild(c_Xml_Levels, false, levelsNode);
  std::vector<CalculateConfiguration> levels;
  ForEachChild(*levelsNode, [&](const tsr::SettingsNode& level) { levels.push_back(ReadLevel(level)); });
  if (levels.empty())
    ThrowNoLevels(c_Kind);
  // Replaced only once every level has been read, so an exception above leaves the former levels
  // in place.
  m_levels = std::move(levels);
  StartNewGame();
}

const CalculateConfiguration* CalculatePuzzleEngine::Current() const {
  // An index of -1 turns into a huge unsigned value, so one comparison covers both ends. The
  // pointer leads into m_levels and must not be kept across a reload.
  const int index = m_state->selectedConfiguration;
  return static_cast<unsigned>(index) < m_levels.size() ? &m_levels[static_cast<std::size_t>(index)]
                                                        : nullptr;
}

bool CalculatePuzzleEngine::HoldsNoGame(const CalculateState& state) const {
  return state.selectedConfiguration == -1 && state.drumPositions.empty();
}

void CalculatePuzzleEngine::CopyGameTo(CalculateState& state) const {
  state.selectedConfiguration = m_state->selectedConfiguration;
  state.drumPositions = m_state->drumPositions;
}

std::wstring CalculatePuzzleEngine::CheckState(const CalculateState& state) const {
  // The index comes first, since the level it picks supplies the drum count and range for the
  // other checks. An empty result means the state is acceptable.
  if (static_cast<unsigned>(state.selectedConfiguration) >= m_levels.size())
    return L"level index out of range";
  const CalculateConfiguration& level = m_levels[static_cast<std::size_t>(state.selectedConfiguration)];
  if (state.drumPositions.size() != level.winningPositions.size())
    return L"wrong number of drum positions";
  for (int position : state.drumPositions) {
    if (position < 0 || position >= level.positionCount)
      return L"drum position out of range";
  }
  return std::wstring();
}

void CalculatePuzzleEngine::StartNewGame() {
  SelectConfiguration(RandomIndex(GetConfigurationCount()));
}

void CalculatePuzzleEngine::RestartGame() {
  SelectConfiguration(m_state->selectedConfiguration);
}

void CalculatePuzzleEngine::SelectConfiguration(int index) {
  if (static_cast<unsigned>(index) >= m_levels.size())
    return;
  m_state->selectedConfiguration = index;
  m_state->drumPositions.assign(m_levels[static_cast<std::size_t>(index)].winningPositions.size(), 0);
}

bool CalculatePuzzleEngine::IsSolved() const {
  const CalculateConfiguration* level = Current();
  if (!level || level->winningPositions.size() < m_state->drumPositions.size())
    return false;
  for (std::size_t i = 0; i < m_state->drumPositions.size(); ++i) {
    if (m_state->drumPositions[i] != level->winningPositions[i])
      return false;
  }
  return true;
}

bool CalculatePuzzleEngine::RotateDrum(int drum, int delta) {
  const CalculateConfiguration* level = Current();
  if (!level || IsSolved() || static_cast<unsigned>(drum) >= m_state->drumPositions.size())
    return false;
  const int n = level->positionCount;
  int& position = m_state->drumPositions[static_cast<std::size_t>(drum)];
  // The delta is reduced first, so a large one cannot overflow the sum, and turns below zero wrap:
  // with 8 positions, position 0 and delta -1 give -1 + 8 + 0 = 7.
  position = ((delta % n + n + position) % n + n) % n;
  if (IsSolved())
    m_state->SetSolved(true);
  return true;
}

void CalculatePuzzleEngine::SetSolved() {
  // The drums move to their targets as well, so that IsSolved, which compares positions, agrees
  // with the flag.
  if (const CalculateConfiguration* level = Current())
    m_state->drumPositions = level->winningPositions;
  m_state->SetSolved(true);
}

int CalculatePuzzleEngine::GetPositionCount() const {
  const CalculateConfiguration* level = Current();
  return level ? level->positionCount : 0;
}

int CalculatePuzzleEngine::GetDiskCount() const {
  const CalculateConfiguration* level = Current();
  return level ? level->diskCount : 0;
}

int CalculatePuzzleEngine::GetDrumCount() const {
  const CalculateConfiguration* level = Current();
  return level ? static_cast<int>(level->winningPositions.size()) : 0;
}

int CalculatePuzzleEngine::GetDrumPosition(int drum) const {
  return static_cast<unsigned>(drum) < m_state->drumPositions.size()
             ? m_state->drumPositions[static_cast<std::size_t>(drum)]
             : -1;
}

std::vector<int> CalculatePuzzleEngine::GetDrumConnections(int drum) const {
  const CalculateConfiguration* level = Current();
  if (!level || static_cast<unsigned>(drum) >= level->connections.size())
    return {};
  return level->connections[static_cast<std::size_t>(drum)];
}

int CalculatePuzzleEngine::GetDiskDrum(int disk) const {
  const CalculateConfiguration* level = Current();
  if (!level)
    return -1;
  // Loading lets a disk stand in one list only, so the first hit is the answer.
  for (std::size_t d = 0; d < level->connections.size(); ++d) {
    const auto& list = level->connections[d];
    if (std::find(list.begin(), list.end(), disk) != list.end())
      return static_cast<int>(d);
  }
  return -1;
}

int CalculatePuzzleEngine::GetDiskPosition(int disk) const {
  const int drum = GetDiskDrum(disk);
  return drum < 0 ? -1 : GetDrumPosition(drum);
}

} // namespace DelveCore
