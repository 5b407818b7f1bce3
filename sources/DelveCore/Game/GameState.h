#pragma once

#include <DelveCore/Game/GameStateEventSink.h>
#include <DelveCore/Game/GameStateParts.h>
#include <DelveCore/Game/LocationEventRelay.h>
#include <DelveCore/Game/PassageRoute.h>
#include <DelveCore/Level/LevelManager.h>
#include <DelveCore/Location/LocationEventSink.h>
#include <DelveCore/Location/LocationManager.h>

#include <Tessera/Data/Player.h>
#include <Tessera/Game/ProgressInfo.h>
#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tsr {
class PlayerDataStorage;
class XmlNode;
} // namespace tsr

namespace DelveCore {

class LocPassage;

// The game in progress: the current location, the story's flags, the
// inventory, equipment and trophies, the saved state of every location and
// mini-game, the hint tank, the next level's target and the game time.
class GameState : public tsr::RefCounter,
                  public tsr::EventSourceT<GameStateEventSink>,
                  public LocationEventSink {
public:
  // Saved games, newest first.
  static const wchar_t* const c_Documents[3];
  // The new saved game, whole on disk before the rotation.
  static const wchar_t* const c_Staged;

  explicit GameState(tsr::ProgressInfo progress);
  GameState(tsr::ProgressInfo progress, const GameStatePartsFactory& parts);
  ~GameState() override;
  GameState(const GameState&) = delete;
  GameState& operator=(const GameState&) = delete;

  LocationManager& GetLocationManager() { return *m_locations; }
  const LocationManager& GetLocationManager() const { return *m_locations; }
  LevelManager& GetLevelManager() const { return *m_levels; }
  GameStateParts& GetParts() const { return *m_parts; }
  Inventory* GetInventory() const { return m_parts->GetInventory(); }
  Equipment* GetEquipment() const { return m_parts->GetEquipment(); }
  TrophyList* GetTrophyList() const { return m_parts->GetTrophyList(); }
  tsr::EventSourceT<LocationEventSink>& GetLocationEvents() { return m_relay.GetEvents(); }

  std::wstring GetCurrentLocationName() const { return m_currentLocationName; }
  // Throws when no location is current.
  Location* GetCurrentLocation() const;
  bool HasCurrentLocation() const { return !m_currentLocation.IsNull(); }
  // An unknown name leaves no location current.
  void SetCurrentLocation(const std::wstring& name);
  // Enters the twin when the parallax option no longer fits.
  void OnSettingsChanged();
  std::wstring GetStartLocation() const;

  bool GetStateFlag(const std::wstring& name) const { return m_flags.count(name) != 0; }
  void SetStateFlag(const std::wstring& name, bool value);
  const std::set<std::wstring>& GetStateFlags() const { return m_flags; }
  bool GetMinigameState(const std::wstring& name, tsr::RefCounterPtr<const tsr::XmlNode>& state) const;
  void SetMinigameState(const std::wstring& name, tsr::XmlNode& state);
  float GetHintTankWaterLevel() const { return m_hintTankWaterLevel; }
  void SetHintTankWaterLevel(float level, bool notify);
  void SetGamePlayBlocked(bool blocked) { m_gamePlayBlocked = blocked; }
  bool IsGamePlayBlocked() const { return m_gamePlayBlocked; }
  void AddGameTime(float seconds) { m_gameTime += seconds; }
  double GetGameTime() const { return m_gameTime; }
  double GetGameSaveTime() const { return m_saveTime; }
  bool IsSaveDue() const { return m_saveDue; }

  // A new target drops the hint set on the way to the old one: it tells of a
  // step already done.
  void SetNextLevel(const std::wstring& world, const std::wstring& location);
  void GetNextLevel(std::wstring* world, std::wstring* location) const;
  void SetNextLevelHint(const std::wstring& id) { m_nextLevelHint = id; }
  const std::wstring& GetNextLevelHint() const { return m_nextLevelHint; }
  // Marks the passage of the location that leads toward the next level.
  void HighlightPassages(Location& location);
  bool GetHintRemark(std::wstring& id) const;

  tsr::RefCounterPtr<LevelScript> GetCurrentLevel() const;
  LevelScript* GetLevel(const std::wstring& location, const std::wstring& level) const;
  bool FindLevelByName(const std::wstring& level, tsr::RefCounterPtr<LevelScript>& script,
                       std::wstring* location) const;
  void Recreate();
  // Clearing it loads the saved game again; when that throws, saving stays
  // off until a saved game loads, so that the debug game never replaces it.
  void SetDebugLevel(const tsr::RefCounterPtr<LevelScript>& level);
  bool IsDebugMode() const { return !m_debugLevel.IsNull(); }

  // Writes "delve" through the rotation; nothing in debug mode or while saving
  // is off. A failure leaves the saved games as they were; while another
  // player than the owner is active it writes nothing and throws. A save in
  // place that the disk did not confirm is made, and the player is told that
  // a power cut may undo it.
  void SaveGameState();
  // SaveGameState; a failure is logged and told to the player with the text
  // of the id. False then.
  bool TrySaveGameState(const wchar_t* failureTextId = c_SaveFailed);
  // What a failed save tells: while play goes on, and when the game ends.
  static const wchar_t* const c_SaveFailed;
  static const wchar_t* const c_QuitSaveFailed;
  // What a save refused because another player is active tells.
  static const wchar_t* const c_OtherPlayersGame;
  // What a save made but not confirmed by the disk tells.
  static const wchar_t* const c_SaveNotDurable;
  // What a load for another player tells of the play dropped since a failed
  // save.
  static const wchar_t* const c_SwitchDroppedPlay;
  // The player this game was made or last loaded for. Its saved games are
  // written, cleared and set aside only while that player is active: a
  // player's folder holds that player's game alone.
  const tsr::RefCounterPtr<tsr::Player>& GetOwner() const { return m_owner; }
  bool IsActivePlayersGame() const;
  // The text a failed write of this game tells: the given one, or the one of
  // a game that is not the active player's.
  const wchar_t* FailureText(const wchar_t* textId) const;
  // A save of this game failed and none succeeded since: what was played
  // since the last save is kept only in memory. A load clears it.
  bool IsLastSaveFailed() const { return m_lastSaveFailed; }
  // The newest saved game that reads. A damaged one is set aside as ".bad",
  // one that cannot be read now (or whose folder cannot be searched) is left
  // alone, and the next older one is tried; the player is told. Without any
  // the game restarts. While a newer one could not be read nothing is saved,
  // until a load reads the newest or SetUnreadSavesAside. A staged game that
  // loads has its rotation finished first. The active player owns the game;
  // the play of another owner since a failed save is dropped, and told.
  void LoadGameState();
  // Nothing is saved: a saved game could not be read, and saving would push
  // it out of the rotation.
  bool IsSavingOff() const { return m_savingOff; }
  // The game loaded is older than saved games that could not be read.
  bool IsNewerSaveUnread() const { return !m_unread.empty(); }
  // Moves the newer saved games that could not be read to "<file>.unread"
  // (never deleted; no load takes them), and saves from now on. Throws when
  // one does not move, or another player than the owner is active; saving
  // then stays off.
  void SetUnreadSavesAside();
  // Throws for a document that does not read; the state is then partly loaded.
  void LoadGameStateImpl(tsr::PlayerDataStorage& storage, const std::wstring& name);
  // A move made that the disk did not confirm leaves its reason in
  // `unconfirmed` and goes on.
  void FreeGameState(tsr::PlayerDataStorage& storage, int index, std::wstring& unconfirmed) const;
  bool WasGamePlayed() const;
  void RestartGame();
  // Restarts and removes the owner's saved games; while another player is
  // active no folder is touched.
  void ClearGame();

  void OnPassageOpenChanged(Location& location, LocPassage* passage) override;

private:
  void Construct(tsr::ProgressInfo progress, const GameStatePartsFactory& parts);
  void DropCurrentLocation();
  void WriteDocument(tsr::XmlNode& root) const;
  // Throws for a document that does not parse or validate: it is damaged.
  void LoadDocument(tsr::PlayerDataStorage& storage, const std::wstring& name, const std::string& bytes);
  void SetUnknownLevelsAside();
  // Moves the staged game into the rotation as "delve".
  void FinishRotation(tsr::PlayerDataStorage& storage, std::wstring& unconfirmed);
  // The owner's folder; throws, naming both players, while another player is
  // active.
  tsr::PlayerDataStorage& OwnerStorage(const std::wstring& refused) const;

  tsr::RefCounterPtr<tsr::Player> m_owner;
  std::unique_ptr<LocationManager> m_locations;
  tsr::RefCounterPtr<LevelManager> m_levels;
  std::unique_ptr<PassageGraph> m_passages;
  std::wstring m_currentLocationName;
  tsr::RefCounterPtr<Location> m_currentLocation;
  LocationEventRelay m_relay;
  std::set<std::wstring> m_flags;
  tsr::RefCounterPtr<GameStateParts> m_parts;
  std::map<std::wstring, tsr::RefCounterPtr<const tsr::XmlNode>> m_minigames;
  float m_hintTankWaterLevel = 1.0f;
  std::wstring m_nextLevelWorld;
  std::wstring m_nextLevelLocation;
  std::wstring m_nextLevelHint;
  bool m_gamePlayBlocked = false;
  double m_gameTime = 0;
  tsr::RefCounterPtr<LevelScript> m_debugLevel;
  bool m_saveDue = false;
  bool m_savingOff = false;
  bool m_lastSaveFailed = false;
  // The last save failed as refused for another player's game, which told
  // that the play since is not kept.
  bool m_lossTold = false;
  // The staged game was loaded and is not yet in the rotation.
  bool m_rotationDue = false;
  // The saved games newer than the one loaded that could not be read.
  std::vector<std::wstring> m_unread;
  double m_saveTime = -1000.0;
};

} // namespace DelveCore
