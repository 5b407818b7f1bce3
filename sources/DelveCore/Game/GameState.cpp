/*
 * Holds the running game together: it builds the locations, levels, passage graph and parts,
 * tracks the current location and keeps flags, puzzle states and the next level's target. Changes
 * are signalled to the sinks of GameState, while events of the current location arrive through
 * m_relay, which is moved from the old location to the new one on each change. The target set by
 * SetNextLevel decides which passage HighlightPassages marks, and the marking is redone when the
 * location, the target or a passage changes.
 */
#include <DelveCore/Game/GameState.h>

#include <DelveCore/Game/GameExtraSettingsObserver.h>
#include <DelveCore/Game/PassageRoute.h>
#include <DelveCore/Location/LocPassage.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationNames.h>
#include <DelveCore/Location/LocationTree.h>

#include <Tessera/Config/XmlNode.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Data/TextResource.h>
#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>

namespace DelveCore {

GameState::GameState(tsr::ProgressInfo progress) {
  Construct(progress, &CreateGameStateParts);
}

GameState::GameState(tsr::ProgressInfo progress, const GameStatePartsFactory& parts) {
  Construct(progress, parts);
}

void GameState::Construct(tsr::ProgressInfo progress, const GameStatePartsFactory& parts) {
  // The order matters: the passage graph and the parts are built from the locations, and
  // RestartGame uses all of them when it resets the state and enters the start location. This
  // object starts listening to the relay only after that.
  m_owner = tsr::PlayerManager::Instance().GetActivePlayer();
  m_locations.reset(new LocationManager(progress.GetSubProgress(0, 0.98f, "LocationManager")));
  m_levels = new LevelManager(progress.GetSubProgress(0.98f, 1, "LevelManager"));
  m_passages.reset(new PassageGraph(*m_locations));
  parts(*m_locations, m_parts);
  RestartGame();
  m_relay.GetEvents().AddSink(*this);
}

GameState::~GameState() {
  // The relay is a member of this object, so a location that outlives it must not keep it as a
  // sink.
  if (m_currentLocation)
    m_currentLocation->RemoveSink(m_relay);
  m_relay.GetEvents().RemoveSink(*this);
}

Location* GameState::GetCurrentLocation() const {
  if (!m_currentLocation)
    throw tsr::Exception(L"There is no location with name: '" + m_currentLocationName + L"'.");
  return m_currentLocation.Get();
}

void GameState::DropCurrentLocation() {
  if (m_currentLocation)
    m_currentLocation->RemoveSink(m_relay);
  m_currentLocation = nullptr;
  m_currentLocationName.clear();
}

void GameState::SetCurrentLocation(const std::wstring& name) {
  tsr::LogStream(tsr::e_LogRecord_Info) << L"BEGIN GameState::SetCurrentLocation: " << name << std::endl;
  // The name asked for is kept even when the twin is entered below. OnSettingsChanged can then
  // pass it in again and land on whichever of the two fits the option.
  m_currentLocationName = name;
  if (m_currentLocation)
    m_currentLocation->RemoveSink(m_relay);
  m_currentLocation = m_locations->FindLocation(name);
  if (m_currentLocation) {
    Location* buddy = m_currentLocation->GetParallaxBuddy();
    if (buddy &&
        GameExtraSettingsObserver::Instance().IsParallaxEnabled() != m_currentLocation->IsWithParallax())
      m_currentLocation = buddy;
    // Done before the signal, so that sinks find the passages of the new location already marked.
    HighlightPassages(*m_currentLocation);
    m_currentLocation->AddSink(m_relay);
    // A sink may change the location again during the signal; this reference keeps the one being
    // reported alive until the signal ends.
    const tsr::RefCounterPtr<Location> current = m_currentLocation;
    Signal(&GameStateEventSink::OnCurrentLocationChanged, *this, current.Get());
  }
  tsr::LogStream(tsr::e_LogRecord_Info) << L"END GameState::SetCurrentLocation: " << name << std::endl;
}

void GameState::OnSettingsChanged() {
  if (!m_currentLocation || !m_currentLocation->GetParallaxBuddy())
    return;
  if (GameExtraSettingsObserver::Instance().IsParallaxEnabled() != m_currentLocation->IsWithParallax())
    SetCurrentLocation(m_currentLocationName);
}

std::wstring GameState::GetStartLocation() const {
  return LocationTree::GetStartLocationQuick();
}

void GameState::SetStateFlag(const std::wstring& name, bool value) {
  // Setting a flag to the value it has raises no event. Loading and restarting change m_flags
  // directly and signal OnGameLoaded or OnGameRestarted instead.
  if (GetStateFlag(name) == value)
    return;
  if (value)
    m_flags.insert(name);
  else
    m_flags.erase(name);
  Signal(&GameStateEventSink::OnGameStateFlagChanged, *this, name);
  tsr::LogStream(tsr::e_LogRecord_Info)
      << L"END GameState::SetStateFlag: " << name << L" " << (value ? 1 : 0) << std::endl;
}

bool GameState::GetMinigameState(const std::wstring& name,
                                 tsr::RefCounterPtr<const tsr::XmlNode>& state) const {
  const auto found = m_minigames.find(name);
  if (found == m_minigames.end())
    return false;
  state = found->second;
  return true;
}

void GameState::SetMinigameState(const std::wstring& name, tsr::XmlNode& state) {
  // Keeps a reference to the caller's node, not a copy, so later changes to that node also reach
  // the next saved game.
  m_minigames[name] = &state;
}

void GameState::SetHintTankWaterLevel(float level, bool notify) {
  m_hintTankWaterLevel = level;
  if (notify)
    Signal(&GameStateEventSink::OnHintTankWaterLevelChanged, *this);
}

void GameState::SetNextLevel(const std::wstring& world, const std::wstring& location) {
  m_nextLevelWorld = world;
  m_nextLevelLocation = location;
  m_nextLevelHint.clear();
  // Stays set until the game is saved, loaded or restarted.
  m_saveDue = true;
  if (m_currentLocation)
    HighlightPassages(*m_currentLocation);
}

void GameState::GetNextLevel(std::wstring* world, std::wstring* location) const {
  if (world)
    *world = m_nextLevelWorld;
  if (location)
    *location = m_nextLevelLocation;
}

void GameState::HighlightPassages(Location& location) {
  const std::vector<LocPassage*>* passages = m_passages->GetPassages(location);
  // Without an entry in the passage graph there is nothing to mark or unmark.
  if (!passages)
    return;
  tsr::RefCounterPtr<LocPassage> marked;
  if (!location.GameState().IsGhostWorld()) {
    unsigned hops = 0;
    m_passages->FindPathToLocation(location, m_nextLevelLocation, hops, marked);
  }
  // When no route was found, or in the ghost world, marked is null and every passage loses its
  // highlight.
  for (LocPassage* passage : *passages)
    passage->SetPassageHighlighted(passage == marked.Get());
}

bool GameState::GetHintRemark(std::wstring& id) const {
  const std::wstring waited = m_parts->GetWaitedEquipment();
  if (!waited.empty()) {
    // For the waited item "Lamp" the id is "hints/LampHint", looked up as
    // "Remarks/hints/LampHint". Without such a text the level's hint is used. The id may be
    // overwritten even when the result is false, so callers should read it only on true.
    id = L"hints/" + waited + L"Hint";
    bool found = false;
    tsr::TextResourceLoader::Current().Project().GetText(L"Remarks/" + id, &found);
    if (found)
      return true;
  }
  if (m_nextLevelHint.empty())
    return false;
  id = m_nextLevelHint;
  return true;
}

tsr::RefCounterPtr<LevelScript> GameState::GetCurrentLevel() const {
  if (!m_currentLocation)
    return nullptr;
  // The debug level replaces the stored one, but only while a location is current.
  if (m_debugLevel)
    return m_debugLevel;
  // The current level is read from the master location, which is also where RestartGame sets it.
  const Location& master = GetMasterLocation(*m_currentLocation);
  return m_levels->GetLevel(master.GetName(), master.GameState().GetCurrentLevel());
}

LevelScript* GameState::GetLevel(const std::wstring& location, const std::wstring& level) const {
  return m_levels->GetLevel(GetMasterLocationName(location), level);
}

bool GameState::FindLevelByName(const std::wstring& level, tsr::RefCounterPtr<LevelScript>& script,
                                std::wstring* location) const {
  return m_levels->FindLevelByName(level, script, location);
}

void GameState::Recreate() {
  m_levels->Recreate(tsr::ProgressInfo(nullptr, "LevelManager"));
}

void GameState::SetDebugLevel(const tsr::RefCounterPtr<LevelScript>& level) {
  m_debugLevel = level;
  // Setting a level only stores it. Passing null always loads the saved game, even if no debug
  // level was set, and so replaces the play in memory.
  if (m_debugLevel)
    return;
  try {
    LoadGameState();
  } catch (const tsr::Exception&) {
    m_savingOff = true;
    throw;
  }
}

void GameState::OnPassageOpenChanged(Location& location, LocPassage* /*passage*/) {
  // Opening or closing a passage can change the route to the target, so the choice is made anew
  // for that location.
  HighlightPassages(location);
}

} // namespace DelveCore
