#include <DelveCore/MiniGames/Way/WayPuzzleLoader.h>

#include <DelveCore/MiniGames/Way/WayPuzzleScreen.h>

namespace DelveCore {

void WayPuzzleLoader::CreateGameScreen(Location& /*location*/, GameState& /*gameState*/,
                                       tsr::ScreenManager& manager, tsr::ProgressInfo progress,
                                       tsr::ScreenRefCounterPtr<MinigameScreen>& out) {
  tsr::RefCounterPtr<WayPuzzleScreen> screen =
      new WayPuzzleScreen(manager, L"project/Screens/MiniGames/WayPuzzle", progress);
  out = screen.Get();
  screen->SetGameState(GetMinigameState());
}

} // namespace DelveCore
