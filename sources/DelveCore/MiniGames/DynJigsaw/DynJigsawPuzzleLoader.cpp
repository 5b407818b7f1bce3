/*
 * Creates the minigame's screen through MakeScreen, under the name DynJigsaw. The overload that
 * receives a location and a game state drops both and forwards to the shorter one, so both entry
 * points build the screen the same way.
 */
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
  MakeScreen<DynJigsawPuzzleScreen>(L"DynJigsaw", manager, progress, out);
}

} // namespace DelveCore
