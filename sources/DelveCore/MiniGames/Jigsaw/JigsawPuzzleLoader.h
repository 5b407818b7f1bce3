#pragma once

#include <DelveCore/MiniGames/Jigsaw/JigsawState.h>
#include <DelveCore/MiniGames/MinigameLoader.h>

namespace DelveCore {

// "Jigsaw".
class JigsawPuzzleLoader : public MinigameLoaderT<JigsawState> {
public:
  void CreateGameScreen(Location& location, GameState& gameState, tsr::ScreenManager& manager,
                        tsr::ProgressInfo progress, tsr::ScreenRefCounterPtr<MinigameScreen>& out) override;
};

// "JigsawTangram": the jigsaw with its light show in the mini-game's location.
class JigsawTangramPuzzleLoader : public MinigameLoaderT<JigsawState> {
public:
  void CreateGameScreen(Location& location, GameState& gameState, tsr::ScreenManager& manager,
                        tsr::ProgressInfo progress, tsr::ScreenRefCounterPtr<MinigameScreen>& out) override;
};

} // namespace DelveCore
