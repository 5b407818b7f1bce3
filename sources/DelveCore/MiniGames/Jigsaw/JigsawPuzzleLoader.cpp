/*
 * Instantiates both loaders once, matching the header's extern declarations, so other includers
 * need not.
 */
#include <DelveCore/MiniGames/Jigsaw/JigsawPuzzleLoader.h>

#include <DelveCore/MiniGames/Jigsaw/JigsawTangramPuzzleScreen.h>

namespace DelveCore {

template class PuzzleLoaderT<JigsawState, JigsawPuzzleScreen>;
template class PuzzleLoaderT<JigsawState, JigsawTangramPuzzleScreen>;

} // namespace DelveCore
