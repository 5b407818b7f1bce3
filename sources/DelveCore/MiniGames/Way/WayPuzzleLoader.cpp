/*
 * Instantiates the shared loader template for Way, with the screen type complete.
 */
#include <DelveCore/MiniGames/Way/WayPuzzleLoader.h>

#include <DelveCore/MiniGames/Way/WayPuzzleScreen.h>

namespace DelveCore {

template class PuzzleLoaderT<WayState, WayPuzzleScreen>;

} // namespace DelveCore
