#include <DelveCore/MiniGames/Pivot/PivotPuzzleLoader.h>

#include <DelveCore/MiniGames/Pivot/PivotPuzzleScreen.h>

namespace DelveCore {

void PivotPuzzleLoader::CreateGameScreen(Location& location, GameState& gameState,
                                         tsr::ScreenManager& manager, tsr::ProgressInfo progress,
                                         tsr::ScreenRefCounterPtr<MinigameScreen>& out) {
  MakeScreen<PivotPuzzleScreen>(L"Pivot", manager, progress, out, location, gameState);
}

} // namespace DelveCore
