#include <DelveCore/MiniGames/Pivot/PivotPuzzleLoader.h>

#include <DelveCore/MiniGames/Pivot/PivotPuzzleScreen.h>

namespace DelveCore {

void PivotPuzzleLoader::CreateGameScreen(Location& location, GameState& gameState,
                                         tsr::ScreenManager& manager, tsr::ProgressInfo progress,
                                         tsr::ScreenRefCounterPtr<MinigameScreen>& out) {
  tsr::RefCounterPtr<PivotPuzzleScreen> screen =
      new PivotPuzzleScreen(location, gameState, manager, L"project/Screens/MiniGames/PivotPuzzle", progress);
  out = screen.Get();
  screen->SetGameState(GetMinigameState());
}

} // namespace DelveCore
