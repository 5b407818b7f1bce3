#include <DelveCore/MiniGames/Way/WayPuzzleLoader.h>

#include <DelveCore/MiniGames/Way/WayPuzzleScreen.h>

namespace DelveCore {

void WayPuzzleLoader::CreateGameScreen(Location& /*location*/, GameState& /*gameState*/,
                                       tsr::ScreenManager& manager, tsr::ProgressInfo progress,
                                       tsr::ScreenRefCounterPtr<MinigameScreen>& out) {
  MakeScreen<WayPuzzleScreen>(L"Way", manager, progress, out);
}

} // namespace DelveCore
