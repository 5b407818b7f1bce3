#pragma once

#include <string>

namespace DelveCore {

class GameState;
class Location;

// What the game state tells its listeners.
class GameStateEventSink {
public:
  virtual void OnGameRestarted(GameState& /*state*/) {}
  virtual void OnGameLoaded(GameState& /*state*/) {}
  virtual void OnCurrentLocationChanged(GameState& /*state*/, Location* /*location*/) {}
  virtual void OnGameStateFlagChanged(GameState& /*state*/, const std::wstring& /*flag*/) {}
  virtual void OnHintTankWaterLevelChanged(GameState& /*state*/) {}

protected:
  ~GameStateEventSink() = default;
};

} // namespace DelveCore
