#include <DelveCore/MiniGames/MinigameLoaders.h>

#include <DelveCore/MiniGames/Calculate/CalculatePuzzleScreen.h>
#include <DelveCore/MiniGames/Collapse/CollapsePuzzleScreen.h>
#include <DelveCore/MiniGames/Difference/DifferencePuzzleScreen.h>
#include <DelveCore/MiniGames/DynJigsaw/DynJigsawPuzzleLoader.h>
#include <DelveCore/MiniGames/InfluenceActivator/InfluenceActivatorPuzzleScreen.h>
#include <DelveCore/MiniGames/Jigsaw/JigsawPuzzleLoader.h>
#include <DelveCore/MiniGames/Maze/MazePuzzleScreen.h>
#include <DelveCore/MiniGames/Sliding/SlidingPuzzleScreen.h>
#include <DelveCore/MiniGames/Way/WayPuzzleLoader.h>

#include <Tessera/Nucleus/DebugLog.h>

#include <set>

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

// Kinds whose puzzles are not in the game yet.
const wchar_t* const c_NotBuilt[] = {L"Interlocked", L"Pivot"};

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
  if (keyword == L"Collapse")
    loader = new CollapsePuzzleLoader;
  else if (keyword == L"Maze" || keyword == L"Labyrinth")
    loader = new MazePuzzleLoader;
  else if (keyword == L"SlidingPuzzle")
    loader = new SlidingPuzzleLoader;
  else if (keyword == L"Calculate")
    loader = new CalculatePuzzleLoader;
  else if (keyword == L"Difference")
    loader = new DifferencePuzzleLoader;
  else if (keyword == L"DynJigsaw")
    loader = new DynJigsawPuzzleLoader;
  else if (keyword == L"InfluenceActivator")
    loader = new InfluenceActivatorPuzzleLoader;
  else if (keyword == L"Jigsaw")
    loader = new JigsawPuzzleLoader;
  else if (keyword == L"JigsawTangram")
    loader = new JigsawTangramPuzzleLoader;
  else if (keyword == L"Way")
    loader = new WayPuzzleLoader;
  else {
    for (const wchar_t* kind : c_NotBuilt) {
      static std::set<std::wstring> logged;
      if (keyword == kind && logged.insert(keyword).second)
        tsr::LogStream(tsr::e_LogRecord_Warning)
            << L"The mini-game kind '" << keyword << L"' is not in this game yet." << std::endl;
    }
  }
  return loader.Get() != nullptr;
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

} // namespace DelveCore
