#pragma once

#include <DelveCore/MiniGames/DynJigsaw/DynJigsawState.h>
#include <DelveCore/MiniGames/MinigameLoader.h>

namespace DelveCore {

class DynJigsawPuzzleLoader : public MinigameLoaderT<DynJigsawState> {
public:
  void CreateGameScreen(Location& location, GameState& gameState, tsr::ScreenManager& manager,
                        tsr::ProgressInfo progress, tsr::ScreenRefCounterPtr<MinigameScreen>& out) override;
  // The screen alone needs neither the location nor the game state.
  void CreateGameScreen(tsr::ScreenManager& manager, tsr::ProgressInfo progress,
                        tsr::ScreenRefCounterPtr<MinigameScreen>& out);
};

} // namespace DelveCore
