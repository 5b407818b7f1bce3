/*
 * Holds the one instantiation of the loader template that the header declares extern.
 */
#include <DelveCore/MiniGames/Pivot/PivotPuzzleLoader.h>

#include <DelveCore/MiniGames/Pivot/PivotPuzzleScreen.h>

namespace DelveCore {

template class PuzzleLoaderT<PivotState, PivotPuzzleScreen>;

} // namespace DelveCore
