/*
 * Turns a script's keyword into the loader of a puzzle kind, and holds the compiled loader
 * template for the kinds whose screens the header only forward declares. The screen headers are
 * included here so that the template can test the screens' constructors and build them. The
 * remaining kinds bring loader headers of their own.
 */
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

// Each line here matches an extern declaration in the header. A kind listed there but not here
// would leave its CreateGameScreen undefined at link time.
template class PuzzleLoaderT<CollapseState, CollapsePuzzleScreen>;
template class PuzzleLoaderT<CalculateState, CalculatePuzzleScreen>;
template class PuzzleLoaderT<MazeState, MazePuzzleScreen>;
template class PuzzleLoaderT<SlidingState, SlidingPuzzleScreen>;
template class PuzzleLoaderT<DifferenceState, DifferencePuzzleScreen>;
template class PuzzleLoaderT<InfluenceActivatorState, InfluenceActivatorPuzzleScreen>;
template class PuzzleLoaderT<InterlockedState, InterlockedPuzzleScreen>;

// The keyword need not equal the kind's name inside the loader: "SlidingPuzzle" makes a
// SlidingPuzzleLoader, whose kind "Sliding" gives the path
// "project/Screens/MiniGames/SlidingPuzzle", while the keyword "Sliding" matches nothing here.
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

} // namespace DelveCore
