/*
 * Plays a puzzle of disks that turn step by step once every key is in. The configuration sets the
 * number of disks, their positions and the key items; the disk positions and keys live in the
 * shared PivotState. A state handed over is kept if it fits the configuration, otherwise it is
 * refilled with a new game that keeps its inserted keys. Both lists in the state must have the
 * same length, since RestartGame walks them with one index.
 */
#include <DelveCore/MiniGames/Pivot/PivotPuzzleEngine.h>

#include <DelveCore/MiniGames/MinigameData.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Nucleus/GameRandom.h>
#include <Tessera/Nucleus/StringUtility.h>

#include <algorithm>

namespace DelveCore {

namespace {
const wchar_t* const c_Kind = L"Pivot";
const wchar_t* const c_Xml_DiskPositionsCount = L"DiskPositionsCount";
const wchar_t* const c_Xml_DiskCount = L"DiskCount";
const wchar_t* const c_Xml_KeyItems = L"KeyItems";
const wchar_t* const c_DefaultKeyItems = L"stonerelic,stonerelictwo,stonerelicthree,stonerelicone";
} // namespace

PivotPuzzleEngine::PivotPuzzleEngine() : m_state(new PivotState) {
  tsr::StringUtilityT<wchar_t>::Tokenize(c_DefaultKeyItems, m_keyItems);
}

void PivotPuzzleEngine::LoadConfiguration(const tsr::SettingsNode& node) {
  const int positions = node.Get(c_Xml_DiskPositionsCount, 4);
  // A single position would leave a disk nowhere to start but 0, the solved one.
  if (positions < 2)
    node.ThrowInvalidChildException(c_Xml_DiskPositionsCount);
  std::vector<std::wstring> items;
  tsr::StringUtilityT<wchar_t>::Tokenize(node.Get(c_Xml_KeyItems, std::wstring(c_DefaultKeyItems)), items);
  const int disks = node.Get(c_Xml_DiskCount, 4);
  // A disk without a key item could never be turned.
  if (disks < 0 || static_cast<std::size_t>(disks) > items.size())
    node.ThrowInvalidChildException(c_Xml_DiskCount);
  // The fields are set only after both checks, so a refused node leaves the current game alone.
  // StartNewGame comes last because it sizes the state by them.
  m_positionsCount = positions;
  m_diskCount = disks;
  m_keyItems = std::move(items);
  StartNewGame();
}

void PivotPuzzleEngine::SetGameState(MinigameState& state) {
  PivotState& given = static_cast<PivotState&>(state);
  // InitState and KeepInsertedKeys write through m_state, so the given state is adopted before it
  // is checked.
  m_state = &given;
  // A copy is needed because InitState clears the keys.
  const std::vector<bool> inserted = given.keyStates;
  if (!given.damage.empty()) {
    WarnDiscardedState(c_Kind, given.damage);
    given.damage.clear();
    InitState();
    KeepInsertedKeys(inserted);
    return;
  }
  // Empty lists mean that nothing was saved, so the state is filled without a warning.
  const bool fresh = given.diskPositions.empty() && given.keyStates.empty();
  std::wstring problem;
  if (given.diskPositions.size() != static_cast<std::size_t>(m_diskCount) ||
      given.keyStates.size() != given.diskPositions.size())
    problem = L"the disk count does not match";
  else if (std::any_of(given.diskPositions.begin(), given.diskPositions.end(),
                       [this](int p) { return p < 0 || p >= m_positionsCount; }))
    problem = L"a disk position is outside the disk";
  if (problem.empty())
    return;
  if (!fresh)
    WarnDiscardedState(c_Kind, problem);
  InitState();
  KeepInsertedKeys(inserted);
}

// Copies only as far as both lists reach: three saved keys over two disks lose the third, and over
// four disks the fourth stays out.
void PivotPuzzleEngine::KeepInsertedKeys(const std::vector<bool>& inserted) {
  for (std::size_t i = 0; i < inserted.size() && i < m_state->keyStates.size(); ++i)
    m_state->keyStates[i] = inserted[i];
}

// Sizes both lists before RestartGame, which only refills entries that exist. The solved flag is
// cleared here, as RestartGame does not touch it.
void PivotPuzzleEngine::InitState() {
  m_state->diskPositions.assign(static_cast<std::size_t>(m_diskCount), 1);
  m_state->keyStates.assign(static_cast<std::size_t>(m_diskCount), false);
  m_state->damage.clear();
  m_state->SetSolved(false);
  RestartGame();
}

void PivotPuzzleEngine::StartNewGame() {
  InitState();
}

void PivotPuzzleEngine::RestartGame() {
  for (std::size_t i = 0; i < m_state->diskPositions.size(); ++i) {
    m_state->keyStates[i] = false;
    const float f = static_cast<float>(tsr::GameRandom::Uniform());
    // With 4 positions, a draw of 0.9 gives 2.7 and so position 2, while 0.2 gives 0.6, cut to 0
    // and replaced by 1. A disk thus does not start at 0, where SetSolved puts it, and the upper
    // bound covers a draw of 1.
    const int position = static_cast<int>(f * static_cast<float>(m_positionsCount - 1));
    m_state->diskPositions[i] = position == 0 ? 1 : std::min(position, m_positionsCount - 1);
  }
}

bool PivotPuzzleEngine::IsSolved() const {
  return m_state->IsSolved();
}

// Brings keys and disks to the finished arrangement as well as setting the flag, so what is shown
// agrees with it.
void PivotPuzzleEngine::SetSolved() {
  std::fill(m_state->keyStates.begin(), m_state->keyStates.end(), true);
  std::fill(m_state->diskPositions.begin(), m_state->diskPositions.end(), 0);
  m_state->SetSolved(true);
}

int PivotPuzzleEngine::GetDiskPosition(int index) const {
  return index >= 0 && index < GetDiskCount() ? m_state->diskPositions[static_cast<std::size_t>(index)] : -1;
}

bool PivotPuzzleEngine::IsKeyActive(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < m_state->keyStates.size() &&
         m_state->keyStates[static_cast<std::size_t>(index)];
}

void PivotPuzzleEngine::ActivateKey(int index) {
  if (index >= 0 && static_cast<std::size_t>(index) < m_state->keyStates.size())
    m_state->keyStates[static_cast<std::size_t>(index)] = true;
}

// True also when there are no disks.
bool PivotPuzzleEngine::AreAllKeysActive() const {
  return std::all_of(m_state->keyStates.begin(), m_state->keyStates.end(), [](bool in) { return in; });
}

bool PivotPuzzleEngine::RotateKey(int index) {
  if (index < 0 || index >= GetDiskCount() || !AreAllKeysActive())
    return false;
  int& position = m_state->diskPositions[static_cast<std::size_t>(index)];
  // Wraps after the last position: with 4 positions, 3 goes to (3 + 1) % 4 = 0.
  position = (position + 1) % m_positionsCount;
  return true;
}

int PivotPuzzleEngine::GetKeyIndex(const std::wstring& item) const {
  const auto it = std::find(m_keyItems.begin(), m_keyItems.end(), item);
  const int index = it == m_keyItems.end() ? -1 : static_cast<int>(it - m_keyItems.begin());
  // The item list may be longer than the disk count, and the surplus items fit nowhere. With two
  // disks and the default items, "stonerelictwo" gives 1, but "stonerelicthree" is found at 2 and
  // gives -1.
  return index < GetDiskCount() ? index : -1;
}

} // namespace DelveCore
