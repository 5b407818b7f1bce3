#pragma once

#include <DelveCore/MiniGames/MinigameLoader.h>
#include <DelveCore/MiniGames/Way/WayState.h>

namespace DelveCore {

// "Way".
class WayPuzzleLoader : public MinigameLoaderT<WayState> {
public:
  void CreateGameScreen(Location& location, GameState& gameState, tsr::ScreenManager& manager,
                        tsr::ProgressInfo progress, tsr::ScreenRefCounterPtr<MinigameScreen>& out) override;
};

} // namespace DelveCore
