#include <DelveCore/MiniGames/Jigsaw/JigsawPuzzleLoader.h>

#include <DelveCore/MiniGames/Jigsaw/JigsawTangramPuzzleScreen.h>

namespace DelveCore {

void JigsawPuzzleLoader::CreateGameScreen(Location& /*location*/, GameState& /*gameState*/,
                                          tsr::ScreenManager& manager, tsr::ProgressInfo progress,
                                          tsr::ScreenRefCounterPtr<MinigameScreen>& out) {
  MakeScreen<JigsawPuzzleScreen>(L"Jigsaw", manager, progress, out);
}

void JigsawTangramPuzzleLoader::CreateGameScreen(Location& location, GameState& /*gameState*/,
                                                 tsr::ScreenManager& manager, tsr::ProgressInfo progress,
                                                 tsr::ScreenRefCounterPtr<MinigameScreen>& out) {
  MakeScreen<JigsawTangramPuzzleScreen>(L"JigsawTangram", manager, progress, out, location);
}

} // namespace DelveCore
