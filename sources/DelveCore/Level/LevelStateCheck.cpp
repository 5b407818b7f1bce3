/*
 * Reconciles a location's loaded game state with the levels that are defined. Names that resolve
 * to no level move from the live data into its kept part: first the two current levels, then the
 * per-level states. States of known levels stay and lose just the sub-task indices that their word
 * task does not cover.
 */
#include <DelveCore/Level/LevelStateCheck.h>

#include <DelveCore/Level/LevelManager.h>
#include <DelveCore/Level/WordTaskHOTask.h>
#include <DelveCore/Location/Location.h>

#include <Tessera/Nucleus/DebugLog.h>

namespace DelveCore {

namespace {

// A twin's levels may be listed under its own name or its master's.
const LevelScript* FindLevel(const Location& location, const LevelManager& levels, const std::wstring& name) {
  if (const LevelScript* level = levels.GetLevel(location.GetName(), name))
    return level;
  return levels.GetLevel(GetMasterLocation(location).GetName(), name);
}

void Warn(const Location& location, const std::wstring& what) {
  tsr::LogStream(tsr::e_LogRecord_Warning)
      << L"Location '" << location.GetName() << L"': " << what << std::endl;
}

// An unknown current level is set aside: the game goes on without it and
// saves it again.
void CheckCurrentLevel(const Location& location, const LevelManager& levels, std::wstring& current,
                       std::wstring& kept) {
  if (current.empty() || FindLevel(location, levels, current))
    return;
  Warn(location, L"saved current level '" + current + L"' is unknown and kept as it was read.");
  kept = current;
  current.clear();
}

void CheckSearchTasks(const Location& location, const LevelScript& level, LevelGameState& state) {
  const WordTaskHOTask* task = dynamic_cast<const WordTaskHOTask*>(level.GetHOTask());
  // A level whose task is not a word task counts as having 0 sub-tasks, so any index saved for it
  // is dropped. With 3 sub-tasks, saved indices 0, 2, 5 become 0, 2.
  const int count = task ? task->GetSubTaskCount() : 0;
  std::vector<int> kept;
  for (int index : state.GetSearchTasks()) {
    if (index >= 0 && index < count)
      kept.push_back(index);
    else
      Warn(location, L"saved sub-task " + std::to_wstring(index) + L" of level '" + level.GetLevelName() +
                         L"' is out of range and dropped.");
  }
  // The loop above can only leave indices out, so equal sizes mean an unchanged list and nothing
  // needs to be written back.
  if (kept.size() != state.GetSearchTasks().size())
    state.SetSearchTasks(kept);
}

} // namespace

void CheckSavedLevelStates(Location& location, const LevelManager& levels) {
  LocationGameStateData& data = location.GameState().Data();
  CheckCurrentLevel(location, levels, data.currentLevel, data.kept.currentLevel);
  CheckCurrentLevel(location, levels, data.currentGhostWorldLevel, data.kept.currentGhostWorldLevel);
  // The loop header has no increment because erasing already yields the next entry; a step here
  // would skip one after each removal.
  for (auto entry = data.levelStates.begin(); entry != data.levelStates.end();) {
    const LevelScript* level = FindLevel(location, levels, entry->first);
    if (!level) {
      Warn(location, L"saved state of unknown level '" + entry->first + L"' kept as it was read.");
      // Must come before the erase, which invalidates the entry whose name and state are copied
      // here.
      data.kept.levelStates[entry->first] = entry->second;
      entry = data.levelStates.erase(entry);
      continue;
    }
    CheckSearchTasks(location, *level, *entry->second);
    ++entry;
  }
}

} // namespace DelveCore
