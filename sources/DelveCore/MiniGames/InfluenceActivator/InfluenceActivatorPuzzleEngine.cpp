/*
 * Holds the rules of a lock whose activators each flip a set of pistons between open and closed.
 * LoadConfiguration checks the settings, stores them and starts a game; StartNewGame either copies
 * a predefined level or builds connections and scrambles them from the open position. Play then
 * runs through InsertActivator and ApplyActivator, which refuses to turn anything while an
 * activator is missing. The methods share one state object, m_state, whose connections, pistons
 * and inserted lists use the same numbering, so their sizes have to agree.
 */
#include <DelveCore/MiniGames/InfluenceActivator/InfluenceActivatorPuzzleEngine.h>

#include <DelveCore/Location/SettingsChildren.h>
#include <DelveCore/MiniGames/MinigameData.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/GameRandom.h>

#include <algorithm>

namespace DelveCore {

namespace {

const wchar_t* const c_Kind = L"InfluenceActivator";
const wchar_t* const c_Xml_PistonsCount = L"PistonsCount";
const wchar_t* const c_Xml_MinExtra = L"MinExtraActivatorPistons";
const wchar_t* const c_Xml_MaxExtra = L"MaxExtraActivatorPistons";
const wchar_t* const c_Xml_MinShuffle = L"MinShuffleSteps";
const wchar_t* const c_Xml_MaxShuffle = L"MaxShuffleSteps";
const wchar_t* const c_Xml_UsePredefined = L"UsePredefinedLevels";
const wchar_t* const c_Xml_Levels = L"Levels";

// trunc(rand() x 2^-31 x range + low)
int Draw(int range, int low) {
  // The cast drops the fraction, so with Uniform below 1 the top value low + range is not drawn:
  // Draw(3, 3) gives 3, 4 or 5.
  return static_cast<int>(tsr::GameRandom::Uniform() * range + low);
}

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Copies neither the solved flag nor insertedWhenSaved, so callers deal with those themselves.
void CopyLock(const InfluenceActivatorState& from, InfluenceActivatorState& to) {
  to.connections = from.connections;
  to.pistons = from.pistons;
  to.inserted = from.inserted;
  to.damage.clear();
}

} // namespace

InfluenceActivatorPuzzleEngine::InfluenceActivatorPuzzleEngine() : MinigameEngineT(c_Kind) {}

void InfluenceActivatorPuzzleEngine::LoadConfiguration(const tsr::SettingsNode& node) {
  const int count = node.GetExisting<int>(c_Xml_PistonsCount);
  if (count < 1 || count > InfluenceActivatorState::c_MaxPistons)
    node.ThrowInvalidChildException(c_Xml_PistonsCount);
  // Capped one below the piston count because CreateConnections adds the activator's own piston.
  // With 6 pistons a minimum of 6 becomes 5, and Draw(1, 5) + 1 links all 6.
  const int minExtra = std::min(node.Get(c_Xml_MinExtra, 0), count - 1);
  const int maxExtra = node.Get(c_Xml_MaxExtra, count);
  if (maxExtra > count)
    node.ThrowInvalidChildException(c_Xml_MaxExtra);
  const int minShuffle = node.Get(c_Xml_MinShuffle, 3);
  if (minShuffle < 1 || minShuffle > c_MaxShuffleSteps)
    node.ThrowInvalidChildException(c_Xml_MinShuffle);
  // The default has to pass the same limit: a minimum of 60000 without a maximum gives 120000 and
  // is refused.
  const int maxShuffle = node.Get(c_Xml_MaxShuffle, 2 * minShuffle);
  if (maxShuffle < minShuffle || maxShuffle > c_MaxShuffleSteps)
    node.ThrowInvalidChildException(c_Xml_MaxShuffle);

  // Levels are collected in a local list and the members are set after the last check, so a
  // refused configuration leaves the engine as it was.
  std::vector<tsr::RefCounterPtr<InfluenceActivatorState>> levels;
  tsr::RefCounterPtr<tsr::SettingsNode> levelsNode;
  if (node.Get(c_Xml_UsePredefined, false) && node.GetChild(c_Xml_Levels, false, levelsNode)) {
    ForEachChild(*levelsNode, [&](const tsr::SettingsNode& child) {
      tsr::RefCounterPtr<InfluenceActivatorState> level = new InfluenceActivatorState;
      level->LoadSettings(child);
      // Played as written: it must fit the screen's pistons and open.
      if (level->GetPistonCount() != count || !level->CheckLock().empty())
        levelsNode->ThrowInvalidChildException(child.GetName());
      levels.push_back(level);
    });
  }
  m_pistonsCount = count;
  m_minExtraPistons = minExtra;
  m_maxExtraPistons = maxExtra;
  m_minShuffleSteps = minShuffle;
  m_maxShuffleSteps = maxShuffle;
  m_levels = std::move(levels);
  StartNewGame();
}

bool InfluenceActivatorPuzzleEngine::HoldsNoGame(const InfluenceActivatorState& state) const {
  return state.pistons.empty();
}

std::wstring InfluenceActivatorPuzzleEngine::CheckState(const InfluenceActivatorState& state) const {
  const std::wstring problem = state.CheckLock();
  if (problem.empty() && state.GetPistonCount() != m_pistonsCount)
    return L"the piston count does not match";
  return problem;
}

// Puts the engine's current lock into a saved state but keeps the activators that state had in
// place when saved: flags 0 0 1 here and 1 0 0 there give 1 0 1. The loop stops at the shorter
// list because the counts may differ. The saved marks are then cleared, so they are merged only
// once.
void InfluenceActivatorPuzzleEngine::CopyGameTo(InfluenceActivatorState& state) const {
  const std::vector<bool> kept = state.insertedWhenSaved;
  CopyLock(*m_state, state);
  for (std::size_t i = 0; i < kept.size() && i < state.inserted.size(); ++i)
    state.inserted[i] = state.inserted[i] || kept[i];
  state.insertedWhenSaved.clear();
}

void InfluenceActivatorPuzzleEngine::StartNewGame() {
  // A level is copied into m_state, so play does not alter the stored one. Its piston positions
  // and inserted flags are used as written, without a scramble.
  if (!m_levels.empty()) {
    CopyLock(*m_levels[static_cast<std::size_t>(RandomIndex(GetLevelCount()))], *m_state);
    m_state->SetSolved(false);
    return;
  }
  // Order matters: CreateConnections takes the piston count from m_state, so the pistons are sized
  // first, and Shuffle needs the finished connections.
  const std::size_t n = static_cast<std::size_t>(m_pistonsCount);
  m_state->damage.clear();
  m_state->pistons.assign(n, e_PistonState_Open);
  m_state->inserted.assign(n, false);
  m_state->SetSolved(false);
  CreateConnections();
  Shuffle();
}

// Keeps the connections but scrambles afresh, so a predefined level comes back with random
// positions instead of its written ones, and with no activator inserted.
void InfluenceActivatorPuzzleEngine::RestartGame() {
  Shuffle();
  m_state->SetSolved(false);
}

// Sets the final position directly, without working out turns; the connections stay as they are.
void InfluenceActivatorPuzzleEngine::SetSolved() {
  std::fill(m_state->pistons.begin(), m_state->pistons.end(), e_PistonState_Open);
  std::fill(m_state->inserted.begin(), m_state->inserted.end(), true);
  m_state->SetSolved(true);
}

void InfluenceActivatorPuzzleEngine::CreateConnections() {
  std::vector<std::vector<int>>& connections = m_state->connections;
  connections.clear();
  const int n = GetPistonCount();
  for (int i = 0; i < n; ++i) {
    // Starting with i makes each generated activator flip the piston of its own number.
    std::vector<int> list{i};
    // The + 1 stands for the activator's own piston. With extras from 1 to 3 the draw gives 1 or
    // 2, so the list ends up with 2 or 3 pistons.
    const int k = Draw(m_maxExtraPistons - m_minExtraPistons, m_minExtraPistons) + 1;
    // k never exceeds n; the bound only guards the draws.
    for (int draws = 0; static_cast<int>(list.size()) < k && draws < 1000 * n; ++draws) {
      const int p = tsr::GameRandom::Index(n);
      if (!Contains(list, p))
        list.push_back(p);
    }
    // Adds something only if the random draws ran out first; it then takes the lowest piston
    // numbers not yet listed.
    for (int p = 0; p < n && static_cast<int>(list.size()) < k; ++p) {
      if (!Contains(list, p))
        list.push_back(p);
    }
    connections.push_back(std::move(list));
  }
}

// Steps on from a random start past recently used activators, wrapping at the end: with 4 pistons,
// recent 1 and 3 and a draw of 3, it returns 0. After a full circle the loop ends even if each one
// is recent.
int InfluenceActivatorPuzzleEngine::GetNextRandomActivator(const std::vector<int>& recent) const {
  const int n = GetPistonCount();
  int r = tsr::GameRandom::Index(n);
  for (int step = 0; step < n && Contains(recent, r); ++step)
    r = (r + 1) % n;
  return r;
}

void InfluenceActivatorPuzzleEngine::Shuffle() {
  InfluenceActivatorState& state = *m_state;
  // ApplyActivator does nothing while an activator is missing, so they are marked inserted for the
  // scramble and taken out again at the end.
  std::fill(state.inserted.begin(), state.inserted.end(), true);
  std::fill(state.pistons.begin(), state.pistons.end(), e_PistonState_Open);
  const int turns = Draw(m_maxShuffleSteps - m_minShuffleSteps, m_minShuffleSteps);
  // At most half the activators are barred from being drawn again, so a free one remains: 6
  // pistons and 5 turns bar the last 3.
  const std::size_t limit = static_cast<std::size_t>(std::max(0, std::min(GetPistonCount() / 2, turns)));
  std::vector<int> recent;
  int made = 0;
  // Ends a scramble that cannot reach its turns. A single piston closes on the first turn and each
  // later one would open it, so 3 turns stop after 300 tries with 1 made.
  const long long bound = 100LL * turns;
  long long tried = 0;
  for (; made < turns && tried < bound; ++tried) {
    const int a = GetNextRandomActivator(recent);
    ApplyActivator(a);
    // A turn is its own inverse because a list names each piston once. Since a kept turn leaves
    // the lock shut, the scramble does not end open, and repeating the kept turns opens it.
    if (state.IsLockOpen()) {
      // Never through the open lock: take the turn back and draw another.
      ApplyActivator(a);
      continue;
    }
    ++made;
    recent.push_back(a);
    while (recent.size() > limit)
      recent.erase(recent.begin());
  }
  if (made < turns)
    tsr::LogStream(tsr::e_LogRecord_Warning)
        << L"The activator lock was scrambled with " << made << L" of " << turns << L" turns." << std::endl;
  std::fill(state.inserted.begin(), state.inserted.end(), false);
}

// touched receives the flipped pistons in list order. A refused call returns before clearing it,
// so the caller's list stays as it was.
bool InfluenceActivatorPuzzleEngine::ApplyActivator(int index, std::vector<int>* touched) {
  const std::vector<std::vector<int>>& connections = m_state->connections;
  if (index < 0 || static_cast<std::size_t>(index) >= connections.size() || !AreAllActivatorsInserted())
    return false;
  if (touched)
    touched->clear();
  for (int p : connections[static_cast<std::size_t>(index)]) {
    TouchPiston(p);
    if (touched)
      touched->push_back(p);
  }
  return true;
}

void InfluenceActivatorPuzzleEngine::TouchPiston(int index) {
  if (index < 0 || index >= GetPistonCount())
    return;
  e_PistonState& piston = m_state->pistons[static_cast<std::size_t>(index)];
  piston = piston == e_PistonState_Open ? e_PistonState_Closed : e_PistonState_Open;
}

// An index out of range reads as closed rather than failing.
e_PistonState InfluenceActivatorPuzzleEngine::GetPistonState(int index) const {
  return index >= 0 && index < GetPistonCount() ? m_state->pistons[static_cast<std::size_t>(index)]
                                                : e_PistonState_Closed;
}

bool InfluenceActivatorPuzzleEngine::IsActivatorInserted(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < m_state->inserted.size() &&
         m_state->inserted[static_cast<std::size_t>(index)];
}

void InfluenceActivatorPuzzleEngine::InsertActivator(int index) {
  if (index >= 0 && static_cast<std::size_t>(index) < m_state->inserted.size())
    m_state->inserted[static_cast<std::size_t>(index)] = true;
}

bool InfluenceActivatorPuzzleEngine::AreAllActivatorsInserted() const {
  return std::all_of(m_state->inserted.begin(), m_state->inserted.end(), [](bool in) { return in; });
}

} // namespace DelveCore
