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

namespace {

template <class Screen, class Loader, class... Before>
void Create(Loader& loader, const wchar_t* kind, tsr::ScreenManager& manager, tsr::ProgressInfo progress,
            tsr::ScreenRefCounterPtr<MinigameScreen>& out, Before&... before) {
  tsr::RefCounterPtr<Screen> screen = new Screen(
      before..., manager, std::wstring(L"project/Screens/MiniGames/") + kind + L"Puzzle", progress);
  out = screen.Get();
  screen->SetGameState(loader.GetMinigameState());
}

} // namespace

void CollapsePuzzleLoader::CreateGameScreen(Location& /*location*/, GameState& /*gameState*/,
                                            tsr::ScreenManager& manager, tsr::ProgressInfo progress,
                                            tsr::ScreenRefCounterPtr<MinigameScreen>& out) {
  Create<CollapsePuzzleScreen>(*this, L"Collapse", manager, progress, out);
}

void CalculatePuzzleLoader::CreateGameScreen(Location& /*location*/, GameState& /*gameState*/,
                                             tsr::ScreenManager& manager, tsr::ProgressInfo progress,
                                             tsr::ScreenRefCounterPtr<MinigameScreen>& out) {
  Create<CalculatePuzzleScreen>(*this, L"Calculate", manager, progress, out);
}

void MazePuzzleLoader::CreateGameScreen(Location& location, GameState& /*gameState*/,
                                        tsr::ScreenManager& manager, tsr::ProgressInfo progress,
                                        tsr::ScreenRefCounterPtr<MinigameScreen>& out) {
  Create<MazePuzzleScreen>(*this, L"Maze", manager, progress, out, location);
}

void SlidingPuzzleLoader::CreateGameScreen(Location& /*location*/, GameState& /*gameState*/,
                                           tsr::ScreenManager& manager, tsr::ProgressInfo progress,
                                           tsr::ScreenRefCounterPtr<MinigameScreen>& out) {
  Create<SlidingPuzzleScreen>(*this, L"Sliding", manager, progress, out);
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
  Create<DifferencePuzzleScreen>(*this, L"Difference", manager, progress, out);
}

void InfluenceActivatorPuzzleLoader::CreateGameScreen(Location& location, GameState& gameState,
                                                      tsr::ScreenManager& manager, tsr::ProgressInfo progress,
                                                      tsr::ScreenRefCounterPtr<MinigameScreen>& out) {
  Create<InfluenceActivatorPuzzleScreen>(*this, L"InfluenceActivator", manager, progress, out, location,
                                         gameState);
}

void InterlockedPuzzleLoader::CreateGameScreen(Location& /*location*/, GameState& /*gameState*/,
                                               tsr::ScreenManager& manager, tsr::ProgressInfo progress,
                                               tsr::ScreenRefCounterPtr<MinigameScreen>& out) {
  Create<InterlockedPuzzleScreen>(*this, L"Interlocked", manager, progress, out);
}

} // namespace DelveCore
