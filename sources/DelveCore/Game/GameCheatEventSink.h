#pragma once

namespace DelveCore {

class GameCheat;

class GameCheatEventSink {
public:
  // A cheat that ended by itself.
  virtual void OnCheatOver(GameCheat& /*cheat*/) {}

protected:
  ~GameCheatEventSink() = default;
};

} // namespace DelveCore
