// Saving, loading and restarting the game state.
#include <DelveCore/Game/GameState.h>
#include <DelveCore/Level/LevelStateCheck.h>

#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/SettingsChildren.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Data/DamagedFile.h>
#include <Tessera/Data/PlayerDataStorage.h>
#include <Tessera/Data/PlayerDocument.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Data/PlayerNotices.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/Guid.h>
#include <Tessera/Nucleus/NotDurableException.h>
#include <Tessera/Nucleus/StringUtility.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace DelveCore {

const wchar_t* const GameState::c_Documents[3] = {L"delve", L"atquit", L"auto"};
const wchar_t* const GameState::c_Staged = L"delve-new";
const wchar_t* const GameState::c_SaveFailed = L"Errors/GameStateSave";
const wchar_t* const GameState::c_QuitSaveFailed = L"Errors/GameStateQuitSave";
const wchar_t* const GameState::c_OtherPlayersGame = L"Errors/GameStateOtherPlayer";
const wchar_t* const GameState::c_SaveNotDurable = L"Errors/GameStateNotDurable";
const wchar_t* const GameState::c_SwitchDroppedPlay = L"Errors/GameStateSwitchLost";

namespace {

const wchar_t* const c_Root = L"GameState";
// Saved games set aside unread at most, of each name.
const int c_MaxUnreadCopies = 100;

// Newest first: a save stopped after its document was written (in or after
// the rotation) left the newest game in the staged document.
const wchar_t* const c_Loadable[] = {GameState::c_Staged, GameState::c_Documents[0],
                                     GameState::c_Documents[1], GameState::c_Documents[2]};

tsr::RefCounterPtr<tsr::SettingsNode> Child(const tsr::SettingsNode& node, const wchar_t* name) {
  tsr::RefCounterPtr<tsr::SettingsNode> child;
  if (!node.GetChild(name, false, child))
    return nullptr;
  return child;
}

void AddChild(tsr::XmlNode& root, const std::wstring& name, tsr::RefCounterPtr<tsr::XmlNode>& child) {
  root.AddChild(name, child);
}

void Warn(const std::wstring& text) {
  tsr::LogStream(tsr::e_LogRecord_Warning) << text << std::endl;
}

std::wstring Describe(const tsr::Player& player) {
  return L"'" + player.GetName() + L"' (" + tsr::GuidFactory::Instance().CreateGuidString(player.GetId()) +
         L")";
}

// Runs a step of a save. One that took effect but that the disk did not
// confirm is made: the save goes on, and the first such reason is kept.
template <class Step> void InPlace(std::wstring& unconfirmed, Step step) {
  try {
    step();
  } catch (const tsr::NotDurableException& e) {
    Warn(L"Saved game written, but not confirmed by the disk: " + e.GetText());
    if (unconfirmed.empty())
      unconfirmed = e.GetText();
  }
}

} // namespace

void GameState::WriteDocument(tsr::XmlNode& root) const {
  root.SetString(L"CurrentLocation", m_currentLocationName, false);
  std::wstring flags;
  for (const std::wstring& flag : m_flags)
    flags += (flags.empty() ? L"" : L",") + flag;
  root.SetString(L"StateFlags", flags, false);
  tsr::RefCounterPtr<tsr::XmlNode> node;
  AddChild(root, L"Inventory", node);
  m_parts->SaveInventory(*node);
  AddChild(root, L"Trophies", node);
  m_parts->SaveTrophies(*node);
  AddChild(root, L"Equipment", node);
  m_parts->SaveEquipment(*node);
  for (const tsr::RefCounterPtr<Location>& location : m_locations->GetLocations()) {
    AddChild(root, location->GetXmlNodeName(), node);
    location->GameState().SaveGameState(*node);
  }
  AddChild(root, L"Minigames", node);
  for (const auto& minigame : m_minigames) {
    tsr::RefCounterPtr<tsr::XmlNode> state;
    node->AddChild(minigame.first, state);
    minigame.second->DuplicateTo(*state);
  }
  root.Set(L"HintTankWaterLevel", m_hintTankWaterLevel);
  root.SetString(L"NextLevelWorld", m_nextLevelWorld, false);
  root.SetString(L"NextLevelLocation", m_nextLevelLocation, false);
  root.SetString(L"NextLevelHint", m_nextLevelHint, false);
  root.Set(L"GameTime", m_gameTime);
}

bool GameState::IsActivePlayersGame() const {
  return tsr::PlayerManager::Instance().GetActivePlayer()->GetId() == m_owner->GetId();
}

const wchar_t* GameState::FailureText(const wchar_t* textId) const {
  return IsActivePlayersGame() ? textId : c_OtherPlayersGame;
}

tsr::PlayerDataStorage& GameState::OwnerStorage(const std::wstring& refused) const {
  const tsr::RefCounterPtr<tsr::Player> active = tsr::PlayerManager::Instance().GetActivePlayer();
  if (active->GetId() != m_owner->GetId())
    throw tsr::Exception(L"The game of the player " + Describe(*m_owner) + L" " + refused +
                         L": the active player is " + Describe(*active) + L".");
  return active->DataStorage();
}

void GameState::SaveGameState() {
  if (IsDebugMode() || m_savingOff)
    return;
  // Until it returns, the play since the last save is on disk nowhere. A
  // save refused for another player's game tells that it is not kept.
  m_lastSaveFailed = true;
  m_lossTold = !IsActivePlayersGame();
  tsr::PlayerDataStorage& storage = OwnerStorage(L"is not saved");
  tsr::RefCounterPtr<tsr::XmlNode> root;
  tsr::XmlFactory::CreateNewRoot(c_Root, root);
  WriteDocument(*root);
  // The staged game this run resumed from goes into the rotation before a new
  // one is staged over it.
  std::wstring unconfirmed;
  if (m_rotationDue)
    FinishRotation(storage, unconfirmed);
  // The new document is whole on disk before any older one moves, so that a
  // failed write changes nothing. Once it is in place the save is made: the
  // next load takes it, whatever of the rotation follows.
  InPlace(unconfirmed, [&] { storage.Save(*root, c_Staged); });
  FinishRotation(storage, unconfirmed);
  m_saveDue = false;
  m_saveTime = m_gameTime;
  m_lastSaveFailed = false;
  tsr::LogStream(tsr::e_LogRecord_Info) << L"END GameState::SaveGameState" << std::endl;
  tsr::LogStream(tsr::e_LogRecord_Info) << L"Game state saved: " << m_saveTime << std::endl;
  if (!unconfirmed.empty())
    tsr::PlayerNotices::Instance().Tell(L"saved game not durable " + storage.GetDataDirectory(),
                                        c_SaveNotDurable, unconfirmed);
}

void GameState::FinishRotation(tsr::PlayerDataStorage& storage, std::wstring& unconfirmed) {
  FreeGameState(storage, 0, unconfirmed);
  InPlace(unconfirmed, [&] { storage.Rename(c_Staged, c_Documents[0]); });
  m_rotationDue = false;
}

bool GameState::TrySaveGameState(const wchar_t* failureTextId) {
  return tsr::PlayerNotices::Instance().Attempt(FailureText(failureTextId), [this] { SaveGameState(); });
}

// Each older document moves over the next one in a single rename, so that a
// failure on the way leaves every generation readable.
void GameState::FreeGameState(tsr::PlayerDataStorage& storage, int index, std::wstring& unconfirmed) const {
  if (index < 0 || index > 2 || !storage.IsExist(c_Documents[index]))
    return;
  if (index == 2) {
    storage.Remove(c_Documents[index]);
    return;
  }
  if (index + 1 < 2)
    FreeGameState(storage, index + 1, unconfirmed);
  InPlace(unconfirmed, [&] { storage.Rename(c_Documents[index], c_Documents[index + 1]); });
}

bool GameState::WasGamePlayed() const {
  const tsr::PlayerDataStorage& storage = tsr::ActivePlayerDataStorage();
  for (const wchar_t* name : c_Loadable) {
    if (storage.IsExist(name))
      return true;
  }
  return false;
}

void GameState::LoadGameState() {
  const tsr::RefCounterPtr<tsr::Player> active = tsr::PlayerManager::Instance().GetActivePlayer();
  // The play of another player since his failed save is dropped here.
  if (m_lastSaveFailed && !m_lossTold && m_owner && m_owner->GetId() != active->GetId())
    tsr::PlayerNotices::Instance().Tell(
        L"dropped " + Describe(*m_owner) + L" " + std::to_wstring(m_gameTime), c_SwitchDroppedPlay,
        L"The play of " + Describe(*m_owner) + L" since the failed save is lost.");
  m_owner = active;
  m_lossTold = false;
  tsr::PlayerDataStorage& storage = m_owner->DataStorage();
  tsr::PlayerNotices& notices = tsr::PlayerNotices::Instance();
  bool damaged = false;
  std::vector<std::wstring> unread; // newest first
  // The newest one's, when it is the first that cannot be read.
  std::wstring unreadPath, unreadReason;
  tsr::FileFault unreadFault;
  m_rotationDue = false;
  m_lastSaveFailed = false;
  m_unread.clear();
  for (const wchar_t* name : c_Loadable) {
    const std::wstring path = storage.GetDataFilePath(name);
    std::string bytes;
    try {
      // Only a missing file is absent: one that cannot be looked for (its
      // folder cannot be searched) is out of reach like an unreadable one.
      if (!tsr::FileSystem::Instance().CheckExist(path))
        continue;
      bytes = tsr::ReadPlayerDocument(storage, name);
    } catch (const tsr::Exception& error) {
      // Out of reach for now, not damaged: it stays for the next run. The
      // newest one's reason is told.
      Warn(L"Saved game '" + std::wstring(name) + L"' cannot be read: " + error.GetText());
      if (unread.empty()) {
        unreadPath = path;
        unreadReason = error.GetText();
        unreadFault = tsr::FileException::FaultOf(error);
      }
      unread.push_back(name);
      continue;
    }
    try {
      LoadDocument(storage, name, bytes);
    } catch (const tsr::Exception& error) {
      Warn(L"Saved game '" + std::wstring(name) + L"' does not load: " + error.GetText());
      // One that could not be set aside stays, and a save would rotate it
      // away: it counts as unread.
      if (tsr::SetPlayerDocumentAside(storage, name, error.GetText(), tsr::FileException::FaultOf(error)))
        damaged = true;
      else
        unread.push_back(name);
      continue;
    }
    // A save now would push a newer document that could not be read out of
    // the rotation: saving stays off until it reads again or the player sets
    // it aside.
    m_savingOff = !unread.empty();
    m_unread = unread;
    if (!unreadPath.empty())
      notices.Tell(L"unread " + unreadPath + unreadReason, L"Errors/DocumentRead", unreadReason, unreadFault);
    if (unread.empty() && std::wstring(name) == c_Staged) {
      // A save stopped before its last rename: its rotation is finished
      // before anything else is written.
      m_rotationDue = true;
      // Only logged when the disk does not confirm it: the staged game
      // loads all the same.
      std::wstring unconfirmed;
      notices.Attempt(c_SaveFailed, [&] { FinishRotation(storage, unconfirmed); });
    }
    return;
  }
  RestartGame();
  // A new game saved now would push the unread ones out of the rotation.
  m_savingOff = !unread.empty();
  if (m_savingOff) {
    // The reason of the newest one says why; it is told with this text alone.
    notices.Tell(L"anew " + storage.GetDataDirectory(), L"Errors/GameStateUnreadable", unreadReason,
                 unreadFault);
  } else if (damaged) {
    notices.Tell(L"anew " + storage.GetDataDirectory(), L"Errors/GameStateLoad", std::wstring());
  }
}

void GameState::SetUnreadSavesAside() {
  tsr::PlayerDataStorage& storage = OwnerStorage(L"has no saved games set aside");
  while (!m_unread.empty()) {
    const std::wstring path = storage.GetDataFilePath(m_unread.front());
    std::wstring aside;
    if (!tsr::SetFileAside(path, L".unread", c_MaxUnreadCopies, aside))
      throw tsr::FileException(L"Saved game \"" + path + L"\" cannot be set aside: " +
                                   std::to_wstring(c_MaxUnreadCopies) + L" copies are kept already.",
                               tsr::FileFault{path, false, std::wstring()});
    tsr::LogStream(tsr::e_LogRecord_Warning)
        << L"Unread saved game \"" << path << L"\" was moved to \"" << aside << L"\"." << std::endl;
    m_unread.erase(m_unread.begin());
  }
  m_savingOff = false;
}

void GameState::LoadGameStateImpl(tsr::PlayerDataStorage& storage, const std::wstring& name) {
  LoadDocument(storage, name, tsr::ReadPlayerDocument(storage, name));
}

void GameState::LoadDocument(tsr::PlayerDataStorage& storage, const std::wstring& name,
                             const std::string& bytes) {
  tsr::LogStream(tsr::e_LogRecord_Info) << L"BEGIN GameState::LoadGameStateImpl." << std::endl;
  DropCurrentLocation();
  tsr::RefCounterPtr<tsr::XmlNode> root;
  tsr::ParsePlayerDocument(storage, bytes, name, root);
  if (root->GetName() != c_Root)
    throw tsr::Exception(L"Saved game '" + name + L"' has no \"GameState\" root.");
  const tsr::RefCounterPtr<tsr::SettingsNode> document =
      new tsr::SettingsNode(tsr::SettingsNode::DataNodes{root});

  m_flags.clear();
  std::vector<std::wstring> flags;
  tsr::StringUtilityT<wchar_t>::Tokenize(document->GetString(L"StateFlags", std::wstring()), flags);
  m_flags.insert(flags.begin(), flags.end());
  m_parts->LoadInventory(Child(*document, L"Inventory").Get());
  m_parts->LoadTrophies(Child(*document, L"Trophies").Get());
  m_parts->LoadEquipment(Child(*document, L"Equipment").Get());
  for (const tsr::RefCounterPtr<Location>& location : m_locations->GetLocations()) {
    const tsr::RefCounterPtr<tsr::SettingsNode> node = Child(*document, location->GetXmlNodeName().c_str());
    if (node)
      location->GameState().LoadGameState(*node);
    else
      location->GameState().ResetGameState();
  }
  SetUnknownLevelsAside();

  m_minigames.clear();
  if (const tsr::RefCounterPtr<tsr::SettingsNode> minigames = Child(*document, L"Minigames")) {
    ForEachChild(*minigames, [&](const tsr::SettingsNode& child) {
      tsr::RefCounterPtr<tsr::XmlNode> data;
      if (child.GetMainDataNode(data))
        m_minigames[child.GetName()] = data;
    });
  }

  const float level = document->Get<float>(L"HintTankWaterLevel", 1.0f);
  m_hintTankWaterLevel = std::isnan(level) ? 1.0f : std::min(1.0f, std::max(0.0f, level));
  m_nextLevelWorld = document->GetString(L"NextLevelWorld", std::wstring());
  m_nextLevelLocation = document->GetString(L"NextLevelLocation", std::wstring());
  if (!m_nextLevelLocation.empty() && !m_locations->FindLocation(m_nextLevelLocation)) {
    Warn(L"Saved game: the next level's location '" + m_nextLevelLocation +
         L"' does not exist; it is dropped.");
    m_nextLevelLocation.clear();
  }
  m_nextLevelHint = document->GetString(L"NextLevelHint", std::wstring());
  const double time = document->Get<double>(L"GameTime", 0.0);
  m_gameTime = std::isfinite(time) && time > 0 ? time : 0.0;
  m_saveTime = m_gameTime;

  std::wstring current = document->GetString(L"CurrentLocation", std::wstring());
  if (!current.empty() && !m_locations->FindLocation(current)) {
    Warn(L"Saved game: the location '" + current +
         L"' does not exist; the game goes on at the start location.");
    current.clear();
  }
  SetCurrentLocation(current.empty() ? GetStartLocation() : current);
  m_saveDue = false;
  Signal(&GameStateEventSink::OnGameLoaded, *this);
  tsr::LogStream(tsr::e_LogRecord_Info) << L"END GameState::LoadGameStateImpl." << std::endl;
}

void GameState::SetUnknownLevelsAside() {
  for (const tsr::RefCounterPtr<Location>& location : m_locations->GetLocations()) {
    if (&GetMasterLocation(*location) == location.Get())
      CheckSavedLevelStates(*location, *m_levels);
  }
}

void GameState::RestartGame() {
  tsr::LogStream(tsr::e_LogRecord_Info) << L"BEGIN GameState::RestartGame." << std::endl;
  DropCurrentLocation();
  m_minigames.clear();
  for (const tsr::RefCounterPtr<Location>& location : m_locations->GetLocations())
    location->GameState().ResetGameState();
  m_flags.clear();
  m_parts->ResetGameState();
  // Cleared before entering the start location, whose highlight follows them.
  m_nextLevelWorld.clear();
  m_nextLevelLocation.clear();
  m_nextLevelHint.clear();
  SetCurrentLocation(GetStartLocation());
  if (m_currentLocation) {
    Location& master = GetMasterLocation(*m_currentLocation);
    LevelManager::Levels levels;
    m_levels->GetLevels(master.GetName(), levels);
    master.GameState().SetCurrentLevel(false,
                                       levels.empty() ? std::wstring() : levels.front()->GetLevelName());
  }
  m_hintTankWaterLevel = 1.0f;
  m_debugLevel = nullptr;
  m_gamePlayBlocked = false;
  m_gameTime = 0;
  m_saveTime = -1000.0;
  m_saveDue = false;
  Signal(&GameStateEventSink::OnGameRestarted, *this);
  tsr::LogStream(tsr::e_LogRecord_Info) << L"END GameState::RestartGame." << std::endl;
}

void GameState::ClearGame() {
  RestartGame();
  m_savingOff = false;
  m_rotationDue = false;
  m_lastSaveFailed = false;
  m_unread.clear();
  tsr::PlayerDataStorage* owner = nullptr;
  try {
    owner = &OwnerStorage(L"is cleared in memory only");
  } catch (const tsr::Exception& refused) {
    Warn(refused.GetText());
    return;
  }
  tsr::PlayerDataStorage& storage = *owner;
  // Oldest first, each removal durable before the next: whatever a kill or a
  // power cut leaves loads the newest game or none, never an older one.
  for (auto name = std::rbegin(c_Loadable); name != std::rend(c_Loadable); ++name) {
    if (!storage.IsExist(*name))
      continue;
    storage.Remove(*name);
    tsr::FileSystem::Instance().SyncFolder(storage.GetDataDirectory());
  }
}

} // namespace DelveCore
