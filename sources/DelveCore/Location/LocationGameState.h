#pragma once

#include <DelveCore/Location/LevelGameState.h>

#include <Tessera/Nucleus/RefCounter.h>

#include <map>
#include <string>

namespace tsr {
class SettingsNode;
class XmlNode;
} // namespace tsr

namespace DelveCore {

class Location;

// What a saved game holds for levels the game does not know (its level list
// could not be read, or no longer names them): set aside as read and saved
// again, never dropped. A current level stays aside until another is set.
struct KeptLevelStates {
  std::wstring currentLevel;
  std::wstring currentGhostWorldLevel;
  std::map<std::wstring, tsr::RefCounterPtr<LevelGameState>> levelStates;
};

// The scene-wide values that a location shares with its twin. The ghost
// world, the task and the exit block change only through LocationGameState,
// which tells route searches that keep the passages' usable state.
struct LocationGameStateData {
  bool ghostWorld = false;
  bool night = false;
  bool dark = false;
  std::wstring currentLevel;
  std::wstring currentGhostWorldLevel;
  bool hoTaskActive = false;
  bool exitBlocked = false;
  std::wstring exitBlockedRemark;
  std::wstring exitBlockedException;
  std::map<std::wstring, tsr::RefCounterPtr<LevelGameState>> levelStates;
  KeptLevelStates kept;
  // Neither saved nor reset by the game state's own load.
  std::wstring extraEnvironmentSound;
};

// The saved player state of a location. Every value lives in the master
// location's data; object states are each location's own.
class LocationGameState {
public:
  explicit LocationGameState(Location& location) : m_location(location) {}
  LocationGameState(const LocationGameState&) = delete;
  LocationGameState& operator=(const LocationGameState&) = delete;

  LocationGameStateData& Data();
  const LocationGameStateData& Data() const;

  bool IsGhostWorld() const { return Data().ghostWorld; }
  bool IsNight() const { return Data().night; }
  bool IsDark() const { return Data().dark; }
  bool IsHOTaskActive() const { return Data().hoTaskActive; }
  void SetGhostWorld(bool on);
  void SetNight(bool on);
  void SetDark(bool on);
  void SetHOTaskActive(bool active);

  // The ghost-world level while the ghost world is on.
  std::wstring GetCurrentLevel() const;
  void SetCurrentLevel(bool ghostWorld, const std::wstring& level);
  // Created empty for a level never seen.
  LevelGameState& LevelState();
  const LevelGameState& LevelState() const;

  void SetLocationExitBlock(bool blocked, const std::wstring& remark, const std::wstring& exception);
  bool IsLocationExitBlocked(const std::wstring& target) const;
  const std::wstring& GetExitBlockedRemark() const { return Data().exitBlockedRemark; }
  void SetExtraEnvironmentSound(const std::wstring& event) { Data().extraEnvironmentSound = event; }
  const std::wstring& GetExtraEnvironmentSound() const { return Data().extraEnvironmentSound; }

  void UpdateObjectsVisibility() const;
  void ResetGameState();
  void SaveGameState(tsr::XmlNode& node) const;
  // A "Level" without "LevelName" throws; the values read so far stay.
  void LoadGameState(const tsr::SettingsNode& node);
  // Copies this location's state into its twin.
  void SyncGameState() const;

  // "Object" and the id.
  static std::wstring ExtractIdToString(int id);

private:
  void SaveState(tsr::XmlNode& node, bool withKept) const;

  Location& m_location;
  LocationGameStateData m_data;
};

} // namespace DelveCore
