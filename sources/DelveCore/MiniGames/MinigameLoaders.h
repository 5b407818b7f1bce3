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

class CollapsePuzzleLoader : public MinigameLoaderT<CollapseState> {
public:
  void CreateGameScreen(Location& location, GameState& gameState, tsr::ScreenManager& manager,
                        tsr::ProgressInfo progress, tsr::ScreenRefCounterPtr<MinigameScreen>& out) override;
};

class CalculatePuzzleLoader : public MinigameLoaderT<CalculateState> {
public:
  void CreateGameScreen(Location& location, GameState& gameState, tsr::ScreenManager& manager,
                        tsr::ProgressInfo progress, tsr::ScreenRefCounterPtr<MinigameScreen>& out) override;
};

// "Maze" and "Labyrinth".
class MazePuzzleLoader : public MinigameLoaderT<MazeState> {
public:
  void CreateGameScreen(Location& location, GameState& gameState, tsr::ScreenManager& manager,
                        tsr::ProgressInfo progress, tsr::ScreenRefCounterPtr<MinigameScreen>& out) override;
};

class SlidingPuzzleLoader : public MinigameLoaderT<SlidingState> {
public:
  void CreateGameScreen(Location& location, GameState& gameState, tsr::ScreenManager& manager,
                        tsr::ProgressInfo progress, tsr::ScreenRefCounterPtr<MinigameScreen>& out) override;
};

// The base of the script function that starts a mini-game.
class ScriptFunctionMinigame {
public:
  // The loader of the kind keyword (exact, case-sensitive); false, with the
  // pointer unchanged, for a word that names no kind or a kind not built.
  static bool CreateLoader(const std::wstring& keyword, tsr::RefCounterPtr<MinigameLoader>& loader);
};

class DifferencePuzzleLoader : public MinigameLoaderT<DifferenceState> {
public:
  void CreateGameScreen(Location& location, GameState& gameState, tsr::ScreenManager& manager,
                        tsr::ProgressInfo progress, tsr::ScreenRefCounterPtr<MinigameScreen>& out) override;
};

// The lock over the location, with keys from the game state's inventory.
class InfluenceActivatorPuzzleLoader : public MinigameLoaderT<InfluenceActivatorState> {
public:
  void CreateGameScreen(Location& location, GameState& gameState, tsr::ScreenManager& manager,
                        tsr::ProgressInfo progress, tsr::ScreenRefCounterPtr<MinigameScreen>& out) override;
};

// "Interlocked".
class InterlockedPuzzleLoader : public MinigameLoaderT<InterlockedState> {
public:
  void CreateGameScreen(Location& location, GameState& gameState, tsr::ScreenManager& manager,
                        tsr::ProgressInfo progress, tsr::ScreenRefCounterPtr<MinigameScreen>& out) override;
};

} // namespace DelveCore
