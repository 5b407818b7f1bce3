/*
 * Holds, saves and restores the player's progress in a location. Scene-wide values are reached
 * through Data(), which leads to the master location, so a pair of twins works on one set, while
 * each twin keeps its own objects and particles. The setters write the shared value first and then
 * refresh what depends on it: hidden flags, modes and, for values that affect passages, the
 * passage state generation. Loading replays saved values through these setters, and syncing a twin
 * is a save to XML followed by a load.
 */
#include <DelveCore/Location/LocationGameState.h>

#include <DelveCore/Location/LocAttributeList.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/LocObjectOperation.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationParticles.h>
#include <DelveCore/Location/PassageStateGeneration.h>
#include <DelveCore/Location/SettingsChildren.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Nucleus/DebugLog.h>

#include <set>

namespace DelveCore {

namespace {

using LevelStates = std::map<std::wstring, tsr::RefCounterPtr<LevelGameState>>;

// Throws for a "Level" without "LevelName" before anything is changed.
LevelStates ReadLevelStates(const tsr::SettingsNode& node) {
  LevelStates states;
  tsr::RefCounterPtr<tsr::SettingsNode> levels;
  if (!node.GetChild(L"LevelStates", false, levels))
    return states;
  ForEachChild(*levels, [&](const tsr::SettingsNode& child) {
    if (child.GetName() != L"Level")
      return;
    tsr::RefCounterPtr<LevelGameState> state = new LevelGameState;
    state->Load(child);
    // When two levels carry the same name, the later one replaces the earlier.
    states[child.GetExistingString(L"LevelName")] = state;
  });
  return states;
}

// Saved states of objects the location no longer has are dropped.
void WarnUnknownObjects(const tsr::SettingsNode& objects, const std::set<std::wstring>& known,
                        const std::wstring& location) {
  ForEachChild(objects, [&](const tsr::SettingsNode& child) {
    if (!known.count(child.GetName()))
      tsr::LogStream(tsr::e_LogRecord_Warning)
          << L"Location '" << location << L"': saved state of unknown object '" << child.GetName()
          << L"' dropped." << std::endl;
  });
}

} // namespace

LocationGameStateData& LocationGameState::Data() {
  return GetMasterLocation(m_location).GameState().m_data;
}

const LocationGameStateData& LocationGameState::Data() const {
  // m_location refers to a non-const Location even inside a const method, so the cast is what
  // selects the const overload.
  return GetMasterLocation(static_cast<const Location&>(m_location)).GameState().m_data;
}

void LocationGameState::SetGhostWorld(bool on) {
  // Compared before the write, so that setting the same value again does not advance the
  // generation. The visibility and mode updates below run regardless: during a sync the shared
  // value is already equal, yet the twin's own objects still need their hidden flags.
  if (Data().ghostWorld != on)
    AdvancePassageStateGeneration();
  Data().ghostWorld = on;
  UpdateObjectsVisibility();
  m_location.SetMode(L"ghost", on);
}

void LocationGameState::SetHOTaskActive(bool active) {
  if (Data().hoTaskActive != active)
    AdvancePassageStateGeneration();
  Data().hoTaskActive = active;
}

void LocationGameState::SetNight(bool on) {
  Data().night = on;
  // Reads the night value back from the data, so it has to follow the assignment.
  UpdateObjectsVisibility();
  m_location.SetMode(L"night", on);
}

// Darkness plays no part in IsHiddenByAttributes as called here, so no visibility update is
// needed.
void LocationGameState::SetDark(bool on) {
  Data().dark = on;
  m_location.SetMode(L"dark", on);
}

std::wstring LocationGameState::GetCurrentLevel() const {
  return IsGhostWorld() ? Data().currentGhostWorldLevel : Data().currentLevel;
}

// Setting a level also discards the one set aside for the same world. With "L7" kept, setting "L2"
// saves "L2", and emptying the level later does not bring "L7" back.
void LocationGameState::SetCurrentLevel(bool ghostWorld, const std::wstring& level) {
  LocationGameStateData& data = Data();
  (ghostWorld ? data.currentGhostWorldLevel : data.currentLevel) = level;
  (ghostWorld ? data.kept.currentGhostWorldLevel : data.kept.currentLevel).clear();
}

LevelGameState& LocationGameState::LevelState() {
  // The lookup inserts a null entry for a new level, which is filled at once, because SaveState
  // dereferences each entry. The returned reference lasts until a reset or load replaces the
  // states.
  tsr::RefCounterPtr<LevelGameState>& state = Data().levelStates[GetCurrentLevel()];
  if (!state)
    state = new LevelGameState;
  return *state;
}

// Even this const access can add an empty state for the current level, which the next save then
// writes.
const LevelGameState& LocationGameState::LevelState() const {
  return const_cast<LocationGameState&>(*this).LevelState();
}

void LocationGameState::SetLocationExitBlock(bool blocked, const std::wstring& remark,
                                             const std::wstring& exception) {
  // The remark is not compared, since IsLocationExitBlocked does not depend on it.
  if (Data().exitBlocked != blocked || Data().exitBlockedException != exception)
    AdvancePassageStateGeneration();
  Data().exitBlocked = blocked;
  Data().exitBlockedRemark = remark;
  Data().exitBlockedException = exception;
}

// With the exit blocked and the exception "cellar", the target "attic" is blocked and "cellar"
// stays open.
bool LocationGameState::IsLocationExitBlocked(const std::wstring& target) const {
  return Data().exitBlocked && target != Data().exitBlockedException;
}

// Recomputes the hidden flag of this location's own objects; the twin's objects are not touched.
void LocationGameState::UpdateObjectsVisibility() const {
  const bool ghostWorld = IsGhostWorld();
  const bool night = IsNight();
  ForEachLocObject(m_location, [&](LocObject& object) {
    object.State().SetHidden(IsHiddenByAttributes(object.Settings().Attributes(), ghostWorld, night));
  });
}

// Clears the shared values and this location's own objects and particles. The objects go first, so
// that SetGhostWorld and SetNight then set the hidden flags on freshly reset states.
void LocationGameState::ResetGameState() {
  ForEachLocObject(m_location, [](LocObject& object) { object.State().ResetGameState(); });
  SetGhostWorld(false);
  SetNight(false);
  // A second game in one run must not start with the first game's dark locations.
  SetDark(false);
  Data().extraEnvironmentSound.clear();
  SetHOTaskActive(false);
  SetLocationExitBlock(false, std::wstring(), std::wstring());
  Data().currentLevel.clear();
  Data().currentGhostWorldLevel.clear();
  Data().levelStates.clear();
  Data().kept = KeptLevelStates();
  m_location.GetParticles()->ResetGameState();
}

void LocationGameState::SaveGameState(tsr::XmlNode& node) const {
  SaveState(node, true);
}

// Writes the objects, levels, flags and particles in the form that LoadGameState reads. With
// withKept, values set aside fill the gaps: an empty current level and a kept "L7" save "L7".
void LocationGameState::SaveState(tsr::XmlNode& node, bool withKept) const {
  tsr::RefCounterPtr<tsr::XmlNode> objects;
  node.AddChild(L"Objects", objects);
  ForEachLocObject(m_location, [&](LocObject& object) {
    tsr::RefCounterPtr<tsr::XmlNode> child;
    objects->AddChild(ExtractIdToString(object.Design().GetExtractId()), child);
    object.State().SaveGameState(*child);
  });
  const LocationGameStateData& data = Data();
  // An empty set, so that the code below needs no separate path when kept values are left out.
  static const KeptLevelStates none;
  const KeptLevelStates& kept = withKept ? data.kept : none;
  node.SetString(L"CurrentLevel", data.currentLevel.empty() ? kept.currentLevel : data.currentLevel, false);
  node.SetString(
      L"CurrentGhostWorldLevel",
      data.currentGhostWorldLevel.empty() ? kept.currentGhostWorldLevel : data.currentGhostWorldLevel, false);
  tsr::RefCounterPtr<tsr::XmlNode> levels;
  node.AddChild(L"LevelStates", levels);
  auto saveLevel = [&](const std::wstring& name, const LevelGameState& state) {
    tsr::RefCounterPtr<tsr::XmlNode> level;
    levels->AddChild(L"Level", level);
    level->SetString(L"LevelName", name, false);
    state.Save(*level);
  };
  for (const auto& entry : data.levelStates)
    saveLevel(entry.first, *entry.second);
  for (const auto& entry : kept.levelStates) {
    // A live state wins over a kept one of the same name. Writing both would let the kept one,
    // which comes later, replace it on load.
    if (!data.levelStates.count(entry.first))
      saveLevel(entry.first, *entry.second);
  }
  node.Set(L"GhostWorld", data.ghostWorld);
  node.Set(L"Night", data.night);
  node.Set(L"Dark", data.dark);
  node.Set(L"HOTaskActive", data.hoTaskActive);
  node.Set(L"ExitBlocked", data.exitBlocked);
  // Empty texts are left out; loading falls back to an empty string for them.
  if (!data.exitBlockedRemark.empty())
    node.SetString(L"ExitBlockedRemark", data.exitBlockedRemark, false);
  if (!data.exitBlockedException.empty())
    node.SetString(L"ExitBlockedException", data.exitBlockedException, false);
  tsr::RefCounterPtr<tsr::XmlNode> particles;
  node.AddChild(L"Particles", particles);
  m_location.GetParticles()->SaveGameState(*particles);
}

void LocationGameState::LoadGameState(const tsr::SettingsNode& node) {
  // Read into a local map before anything else, because a malformed level throws and must leave
  // the present state untouched.
  LevelStates levelStates = ReadLevelStates(node);
  tsr::RefCounterPtr<tsr::SettingsNode> objects;
  node.GetChild(L"Objects", false, objects);
  std::set<std::wstring> known;
  ForEachLocObject(m_location, [&](LocObject& object) {
    const std::wstring name = ExtractIdToString(object.Design().GetExtractId());
    known.insert(name);
    tsr::RefCounterPtr<tsr::SettingsNode> child;
    if (objects && objects->GetChild(name, false, child))
      object.State().LoadGameState(*child);
    else
      object.State().ResetGameState();
  });
  if (objects)
    WarnUnknownObjects(*objects, known, m_location.GetName());
  LocationGameStateData& data = Data();
  data.currentLevel = node.GetString(L"CurrentLevel", std::wstring());
  data.currentGhostWorldLevel = node.GetString(L"CurrentGhostWorldLevel", std::wstring());
  data.levelStates = std::move(levelStates);
  data.kept = KeptLevelStates();
  // The setters run after the objects have loaded, so the hidden flags follow the loaded
  // ghost-world and night values.
  SetGhostWorld(node.Get<bool>(L"GhostWorld", false));
  SetNight(node.Get<bool>(L"Night", false));
  SetDark(node.Get<bool>(L"Dark", false));
  SetHOTaskActive(node.Get<bool>(L"HOTaskActive", false));
  SetLocationExitBlock(node.Get<bool>(L"ExitBlocked", false),
                       node.GetString(L"ExitBlockedRemark", std::wstring()),
                       node.GetString(L"ExitBlockedException", std::wstring()));
  tsr::RefCounterPtr<tsr::SettingsNode> particles;
  // Particles are told to load even without a saved node, and then receive null.
  m_location.GetParticles()->LoadGameState(node.GetChild(L"Particles", false, particles) ? particles.Get()
                                                                                         : nullptr);
}

void LocationGameState::SyncGameState() const {
  Location* buddy = m_location.GetParallaxBuddy();
  if (!buddy)
    return;
  tsr::RefCounterPtr<tsr::XmlNode> root;
  tsr::XmlFactory::CreateNewRoot(L"State", root);
  // The twin shares the data: what is set aside stays aside.
  SaveState(*root, false);
  // Must be a copy taken before the load: the twins share the data, and LoadGameState empties its
  // kept part, which is put back afterwards.
  const KeptLevelStates kept = Data().kept;
  tsr::RefCounterPtr<tsr::SettingsNode> settings = new tsr::SettingsNode(tsr::SettingsNode::DataNodes{root});
  buddy->GameState().LoadGameState(*settings);
  buddy->GameState().Data().kept = kept;
}

// Saving and loading both name an object's node this way, so changing the format would orphan the
// states in existing saves. Id 12 gives "Object12"; the prefix also keeps the XML name from
// starting with a digit.
std::wstring LocationGameState::ExtractIdToString(int id) {
  return L"Object" + std::to_wstring(id);
}

} // namespace DelveCore
