#include <DelveCore/MiniGames/DynJigsaw/DynJigsawPuzzleLoader.h>

#include <DelveCore/MiniGames/DynJigsaw/DynJigsawPuzzleScreen.h>

namespace DelveCore {

void DynJigsawPuzzleLoader::CreateGameScreen(Location& /*location*/, GameState& /*gameState*/,
                                             tsr::ScreenManager& manager, tsr::ProgressInfo progress,
                                             tsr::ScreenRefCounterPtr<MinigameScreen>& out) {
  CreateGameScreen(manager, progress, out);
}

void DynJigsawPuzzleLoader::CreateGameScreen(tsr::ScreenManager& manager, tsr::ProgressInfo progress,
                                             tsr::ScreenRefCounterPtr<MinigameScreen>& out) {
  tsr::RefCounterPtr<DynJigsawPuzzleScreen> screen =
      new DynJigsawPuzzleScreen(manager, L"project/Screens/MiniGames/DynJigsawPuzzle", progress);
  out = screen.Get();
  screen->SetGameState(GetMinigameState());
}

} // namespace DelveCore
