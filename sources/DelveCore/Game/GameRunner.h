#pragma once

#include <DelveCore/Game/GameNavigate.h>
#include <DelveCore/Game/GameScriptRuntime.h>
#include <DelveCore/Game/InventorySupervisor.h>
#include <DelveCore/LocationScreen/LocationScreenGameState.h>

#include <Tessera/Game/ProgressInfo.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Window/Window.h>

#include <map>
#include <memory>
#include <string>

namespace tsr {
class ScreenManager;
}

namespace DelveCore {

class GameScreen;
class GameState;
class Location;
class LocationScreen;
class RemarkOracle;

// Plays from one visit of the title's menus to the next: loops over the
// locations the player visits, runs each level's script on the game screen,
// acts on the code the loop of play ended with, keeps the location screens,
// and saves the game automatically and when the window is suspended.
class GameRunner : public tsr::RefCounter, public tsr::WindowEventSink, private LocationScreenGameState {
public:
  // Without a script runtime the levels' Lua scripts are run (GameScript).
  GameRunner(tsr::ScreenManager& manager, GameScreen& screen,
             std::unique_ptr<GameScriptRuntime> script = nullptr);
  ~GameRunner() override;
  GameRunner(const GameRunner&) = delete;
  GameRunner& operator=(const GameRunner&) = delete;

  tsr::ScreenManager& GetScreenManager() const { return *m_manager; }
  GameScreen& GetGameScreen() const { return *m_screen; }
  GameState& GetGameState() const { return *m_state; }
  RemarkOracle& GetRemarkOracle() const { return *m_oracle; }
  // Possibly null.
  LocationScreen* GetCurrentLocationScreen() const { return m_current.Get(); }
  double GetAutoSavePeriod() const { return m_autoSavePeriod; }

  // Codes 0 to 7 and 15 stay in the game; any other ends the run and is returned.
  e_GameNavigate Run();
  e_GameNavigate RunLevel(const std::wstring& level);
  bool IsCacheLocationsNeeded() const;
  void CacheLocations(tsr::ProgressInfo progress);
  // Throws when the location does not exist.
  tsr::ScreenRefCounterPtr<LocationScreen> CacheLocation(const std::wstring& name,
                                                         tsr::ProgressInfo progress);
  // Drops the shown location's screen unless it is kept for its next visit.
  void GarbageCollect(const std::wstring& name);
  void ClearCache();
  void Recreate();
  bool RunGoToLevelCheat(const std::wstring& level);
  // The game starts anew without its saved games; the loop of play ends with 13.
  void SetGameOver();
  void ShowStartHintRemark();

  // Saves when the window is suspended and the last save is older than the delay.
  void OnWindowSuspendedChanged(tsr::Window& window) override;
  // Seconds of play since the last save before a suspension saves; a
  // negative delay saves on every suspension.
  void SetSuspendSaveDelay(double seconds) { m_suspendSaveDelay = seconds; }

private:
  // What a failed save tells when play ends with the code.
  const wchar_t* SaveFailureText(e_GameNavigate code) const;
  // A failure is told with the text of the id.
  void Save(const wchar_t* failureTextId);
  void SaveWithIndicator(const wchar_t* failureTextId);
  void DisposeCurrent();
  bool IsGamePlayBlocked() const override;
  bool IsStateFlagSet(const std::wstring& flag) const override;
  void SetStateFlag(const std::wstring& flag) override;

  tsr::RefCounterPtr<tsr::ScreenManager> m_manager;
  tsr::ScreenRefCounterPtr<GameScreen> m_screen;
  std::unique_ptr<GameScriptRuntime> m_script;
  tsr::RefCounterPtr<GameState> m_state;
  tsr::RefCounterPtr<RemarkOracle> m_oracle;
  InventorySupervisor m_supervisor;
  std::map<std::wstring, tsr::ScreenRefCounterPtr<LocationScreen>> m_cache;
  tsr::ScreenRefCounterPtr<LocationScreen> m_current;
  double m_autoSavePeriod;
  bool m_running = false;
  double m_suspendSaveDelay = 10.0;
  bool m_gameOver = false;
};

} // namespace DelveCore
