#pragma once

#include <DelveCore/Game/GameNavigate.h>

#include <string>

namespace DelveCore {

class GameRunner;

// What the game runner asks of the level-script runtime: run the current
// level's script on the game screen until the loop of play ends with a
// navigation code of 2 or above (or the game loop stops).
class GameScriptRuntime {
public:
  virtual ~GameScriptRuntime() = default;
  virtual e_GameNavigate Run(GameRunner& runner) = 0;
  // Runs the cheat scripts of the levels up to the named one, which becomes
  // the current level; the runner then plays it with Run.
  virtual bool RunCheat(GameRunner& runner, const std::wstring& level) = 0;
};

} // namespace DelveCore
