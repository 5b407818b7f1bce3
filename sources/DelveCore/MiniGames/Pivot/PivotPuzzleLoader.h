#pragma once

#include <DelveCore/MiniGames/MinigameLoader.h>
#include <DelveCore/MiniGames/Pivot/PivotState.h>

namespace DelveCore {

// "Pivot": the mechanism over the mini-game's location, with keys from the
// game state's inventory.
class PivotPuzzleLoader : public MinigameLoaderT<PivotState> {
public:
  void CreateGameScreen(Location& location, GameState& gameState, tsr::ScreenManager& manager,
                        tsr::ProgressInfo progress, tsr::ScreenRefCounterPtr<MinigameScreen>& out) override;
};

} // namespace DelveCore
