#pragma once

#include <DelveCore/Game/GameCheat.h>
#include <DelveCore/Location/LocationEventSink.h>

#include <Tessera/Game/ScreenRefCounterPtr.h>

#include <string>

namespace DelveCore {

class GameScreenLoopController;
class GameState;
class GameUIScreen;
class LevelScript;

// Restarts the game into one location with a generated level that asks for
// every search object there, and follows passages into further generated
// levels. The real saved game is saved first and loaded again when it ends.
class GameCheatDebug : public GameCheat, public LocationEventSink {
public:
  // An empty location name means the current location.
  GameCheatDebug(GameScreenLoopController& loop, GameState& state, GameUIScreen& ui,
                 const std::wstring& locationName);
  ~GameCheatDebug() override;

  std::wstring GetCheatName() const override { return L"debug"; }
  bool IsCheatRunning() const override { return m_running; }
  // Does nothing for an unknown location or when the game cannot be saved.
  void RunCheat() override;
  // Loads the saved game again; when that fails, saving stays off and the error is logged.
  void CancelCheat() override;
  // The interface's new location screen shows this location.
  void SetCurrentLocation(Location* location);

  void OnPassageEntered(Location& location, LocPassage* passage) override;

  // "RunHOTask()\nWaitOp()" over a word list of every search and inventory
  // object; opens and shows every passage.
  static tsr::RefCounterPtr<LevelScript> CreateCheatLevel(Location& location);

private:
  void DebugLocation(const std::wstring& name);
  void Unsubscribe();

  bool m_running = false;
  tsr::RefCounterPtr<GameState> m_state;
  GameScreenLoopController& m_loop;
  tsr::RefCounterPtr<Location> m_location;
  tsr::ScreenRefCounterPtr<GameUIScreen> m_ui;
  std::wstring m_locationName;
};

} // namespace DelveCore
