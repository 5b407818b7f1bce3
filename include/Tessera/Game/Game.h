#pragma once

#include <Tessera/Nucleus/RuntimeEnvironment.h>

namespace tsr {

class ScreenManager;

// What a title supplies to the engine: its game, run on the screen manager of
// one run. Default-constructible, as the run template creates it.
class Game {
public:
  virtual ~Game() = default;
  virtual e_FunctionExitResult RunGame(ScreenManager& screens) = 0;
};

} // namespace tsr
