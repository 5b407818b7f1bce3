#pragma once

#include <DelveCore/MiniGames/MinigameLoader.h>
#include <DelveCore/MiniGames/Pivot/PivotState.h>

namespace DelveCore {

class PivotPuzzleScreen;

extern template class PuzzleLoaderT<PivotState, PivotPuzzleScreen>;

// "Pivot": the mechanism over the mini-game's location, with keys from the
// game state's inventory.
class PivotPuzzleLoader : public PuzzleLoaderT<PivotState, PivotPuzzleScreen> {
public:
  PivotPuzzleLoader() : PuzzleLoaderT(L"Pivot") {}
};

} // namespace DelveCore
