#include <DelveCore/MiniGames/Jigsaw/JigsawPuzzleLoader.h>

#include <DelveCore/MiniGames/Jigsaw/JigsawTangramPuzzleScreen.h>

namespace DelveCore {

void JigsawPuzzleLoader::CreateGameScreen(Location& /*location*/, GameState& /*gameState*/,
                                          tsr::ScreenManager& manager, tsr::ProgressInfo progress,
                                          tsr::ScreenRefCounterPtr<MinigameScreen>& out) {
  tsr::RefCounterPtr<JigsawPuzzleScreen> screen =
      new JigsawPuzzleScreen(manager, L"project/Screens/MiniGames/JigsawPuzzle", progress);
  out = screen.Get();
  screen->SetGameState(GetMinigameState());
}

void JigsawTangramPuzzleLoader::CreateGameScreen(Location& location, GameState& /*gameState*/,
                                                 tsr::ScreenManager& manager, tsr::ProgressInfo progress,
                                                 tsr::ScreenRefCounterPtr<MinigameScreen>& out) {
  tsr::RefCounterPtr<JigsawTangramPuzzleScreen> screen = new JigsawTangramPuzzleScreen(
      location, manager, L"project/Screens/MiniGames/JigsawTangramPuzzle", progress);
  out = screen.Get();
  screen->SetGameState(GetMinigameState());
}

} // namespace DelveCore
