#pragma once

#include <DelveCore/MiniGames/Calculate/CalculateState.h>
#include <DelveCore/MiniGames/Collapse/CollapseState.h>
#include <DelveCore/MiniGames/Difference/DifferenceState.h>
#include <DelveCore/MiniGames/InfluenceActivator/InfluenceActivatorState.h>
#include <DelveCore/MiniGames/Interlocked/InterlockedState.h>
#include <DelveCore/MiniGames/Maze/MazeState.h>
#include <DelveCore/MiniGames/MinigameLoader.h>
#include <DelveCore/MiniGames/Sliding/SlidingState.h>

namespace DelveCore {

class CollapsePuzzleScreen;
class CalculatePuzzleScreen;
class MazePuzzleScreen;
class SlidingPuzzleScreen;
class DifferencePuzzleScreen;
class InfluenceActivatorPuzzleScreen;
class InterlockedPuzzleScreen;

extern template class PuzzleLoaderT<CollapseState, CollapsePuzzleScreen>;
extern template class PuzzleLoaderT<CalculateState, CalculatePuzzleScreen>;
extern template class PuzzleLoaderT<MazeState, MazePuzzleScreen>;
extern template class PuzzleLoaderT<SlidingState, SlidingPuzzleScreen>;
extern template class PuzzleLoaderT<DifferenceState, DifferencePuzzleScreen>;
extern template class PuzzleLoaderT<InfluenceActivatorState, InfluenceActivatorPuzzleScreen>;
extern template class PuzzleLoaderT<InterlockedState, InterlockedPuzzleScreen>;

class CollapsePuzzleLoader : public PuzzleLoaderT<CollapseState, CollapsePuzzleScreen> {
public:
  CollapsePuzzleLoader() : PuzzleLoaderT(L"Collapse") {}
};

class CalculatePuzzleLoader : public PuzzleLoaderT<CalculateState, CalculatePuzzleScreen> {
public:
  CalculatePuzzleLoader() : PuzzleLoaderT(L"Calculate") {}
};

// "Maze" and "Labyrinth".
class MazePuzzleLoader : public PuzzleLoaderT<MazeState, MazePuzzleScreen> {
public:
  MazePuzzleLoader() : PuzzleLoaderT(L"Maze") {}
};

class SlidingPuzzleLoader : public PuzzleLoaderT<SlidingState, SlidingPuzzleScreen> {
public:
  SlidingPuzzleLoader() : PuzzleLoaderT(L"Sliding") {}
};

class DifferencePuzzleLoader : public PuzzleLoaderT<DifferenceState, DifferencePuzzleScreen> {
public:
  DifferencePuzzleLoader() : PuzzleLoaderT(L"Difference") {}
};

// The lock over the location, with keys from the game state's inventory.
class InfluenceActivatorPuzzleLoader
    : public PuzzleLoaderT<InfluenceActivatorState, InfluenceActivatorPuzzleScreen> {
public:
  InfluenceActivatorPuzzleLoader() : PuzzleLoaderT(L"InfluenceActivator") {}
};

// "Interlocked".
class InterlockedPuzzleLoader : public PuzzleLoaderT<InterlockedState, InterlockedPuzzleScreen> {
public:
  InterlockedPuzzleLoader() : PuzzleLoaderT(L"Interlocked") {}
};

// The base of the script function that starts a mini-game.
class ScriptFunctionMinigame {
public:
  // The loader of the kind keyword (exact, case-sensitive); false, with the
  // pointer unchanged, for a word that names no kind or a kind not built.
  static bool CreateLoader(const std::wstring& keyword, tsr::RefCounterPtr<MinigameLoader>& loader);
};

} // namespace DelveCore
