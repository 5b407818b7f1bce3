#include <DelveCore/MiniGames/MinigameLoaders.h>

#include <DelveCore/MiniGames/Calculate/CalculatePuzzleScreen.h>
#include <DelveCore/MiniGames/Collapse/CollapsePuzzleScreen.h>
#include <DelveCore/MiniGames/Difference/DifferencePuzzleScreen.h>
#include <DelveCore/MiniGames/DynJigsaw/DynJigsawPuzzleLoader.h>
#include <DelveCore/MiniGames/InfluenceActivator/InfluenceActivatorPuzzleScreen.h>
#include <DelveCore/MiniGames/Interlocked/InterlockedPuzzleScreen.h>
#include <DelveCore/MiniGames/Jigsaw/JigsawPuzzleLoader.h>
#include <DelveCore/MiniGames/Maze/MazePuzzleScreen.h>
#include <DelveCore/MiniGames/Pivot/PivotPuzzleLoader.h>
#include <DelveCore/MiniGames/Sliding/SlidingPuzzleScreen.h>
#include <DelveCore/MiniGames/Way/WayPuzzleLoader.h>

namespace DelveCore {

void CollapsePuzzleLoader::CreateGameScreen(Location& /*location*/, GameState& /*gameState*/,
                                            tsr::ScreenManager& manager, tsr::ProgressInfo progress,
                                            tsr::ScreenRefCounterPtr<MinigameScreen>& out) {
  MakeScreen<CollapsePuzzleScreen>(L"Collapse", manager, progress, out);
}

void CalculatePuzzleLoader::CreateGameScreen(Location& /*location*/, GameState& /*gameState*/,
                                             tsr::ScreenManager& manager, tsr::ProgressInfo progress,
                                             tsr::ScreenRefCounterPtr<MinigameScreen>& out) {
  MakeScreen<CalculatePuzzleScreen>(L"Calculate", manager, progress, out);
}

void MazePuzzleLoader::CreateGameScreen(Location& location, GameState& /*gameState*/,
                                        tsr::ScreenManager& manager, tsr::ProgressInfo progress,
                                        tsr::ScreenRefCounterPtr<MinigameScreen>& out) {
  MakeScreen<MazePuzzleScreen>(L"Maze", manager, progress, out, location);
}

void SlidingPuzzleLoader::CreateGameScreen(Location& /*location*/, GameState& /*gameState*/,
                                           tsr::ScreenManager& manager, tsr::ProgressInfo progress,
                                           tsr::ScreenRefCounterPtr<MinigameScreen>& out) {
  MakeScreen<SlidingPuzzleScreen>(L"Sliding", manager, progress, out);
}

bool ScriptFunctionMinigame::CreateLoader(const std::wstring& keyword,
                                          tsr::RefCounterPtr<MinigameLoader>& loader) {
  tsr::RefCounterPtr<MinigameLoader> made;
  if (keyword == L"Collapse")
    made = new CollapsePuzzleLoader;
  else if (keyword == L"Maze" || keyword == L"Labyrinth")
    made = new MazePuzzleLoader;
  else if (keyword == L"SlidingPuzzle")
    made = new SlidingPuzzleLoader;
  else if (keyword == L"Calculate")
    made = new CalculatePuzzleLoader;
  else if (keyword == L"Difference")
    made = new DifferencePuzzleLoader;
  else if (keyword == L"DynJigsaw")
    made = new DynJigsawPuzzleLoader;
  else if (keyword == L"InfluenceActivator")
    made = new InfluenceActivatorPuzzleLoader;
  else if (keyword == L"Jigsaw")
    made = new JigsawPuzzleLoader;
  else if (keyword == L"JigsawTangram")
    made = new JigsawTangramPuzzleLoader;
  else if (keyword == L"Pivot")
    made = new PivotPuzzleLoader;
  else if (keyword == L"Interlocked")
    made = new InterlockedPuzzleLoader;
  else if (keyword == L"Way")
    made = new WayPuzzleLoader;
  if (!made)
    return false;
  loader = made;
  return true;
}

void DifferencePuzzleLoader::CreateGameScreen(Location& /*location*/, GameState& /*gameState*/,
                                              tsr::ScreenManager& manager, tsr::ProgressInfo progress,
                                              tsr::ScreenRefCounterPtr<MinigameScreen>& out) {
  MakeScreen<DifferencePuzzleScreen>(L"Difference", manager, progress, out);
}

void InfluenceActivatorPuzzleLoader::CreateGameScreen(Location& location, GameState& gameState,
                                                      tsr::ScreenManager& manager, tsr::ProgressInfo progress,
                                                      tsr::ScreenRefCounterPtr<MinigameScreen>& out) {
  MakeScreen<InfluenceActivatorPuzzleScreen>(L"InfluenceActivator", manager, progress, out, location,
                                             gameState);
}

void InterlockedPuzzleLoader::CreateGameScreen(Location& /*location*/, GameState& /*gameState*/,
                                               tsr::ScreenManager& manager, tsr::ProgressInfo progress,
                                               tsr::ScreenRefCounterPtr<MinigameScreen>& out) {
  MakeScreen<InterlockedPuzzleScreen>(L"Interlocked", manager, progress, out);
}

} // namespace DelveCore
