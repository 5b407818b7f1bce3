#pragma once

#include <Tessera/Game/ProgressInfo.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Nucleus/RefCounter.h>

namespace tsr {
class ScreenManager;
}

namespace DelveCore {

class GameScreenLoopController;
class GameState;
class GameUIScreen;

// Makes the in-game interface; the title layer supplies the concrete factory.
class GameUIFactory : public tsr::RefCounter {
public:
  virtual void CreateGameUI(GameState& state, tsr::ScreenManager& manager,
                            GameScreenLoopController& controller, tsr::ProgressInfo progress,
                            tsr::ScreenRefCounterPtr<GameUIScreen>& screen) = 0;
};

} // namespace DelveCore
