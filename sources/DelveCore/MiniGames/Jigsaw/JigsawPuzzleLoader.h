#pragma once

#include <DelveCore/MiniGames/Jigsaw/JigsawState.h>
#include <DelveCore/MiniGames/MinigameLoader.h>

namespace DelveCore {

class JigsawPuzzleScreen;
class JigsawTangramPuzzleScreen;

extern template class PuzzleLoaderT<JigsawState, JigsawPuzzleScreen>;
extern template class PuzzleLoaderT<JigsawState, JigsawTangramPuzzleScreen>;

// "Jigsaw".
class JigsawPuzzleLoader : public PuzzleLoaderT<JigsawState, JigsawPuzzleScreen> {
public:
  JigsawPuzzleLoader() : PuzzleLoaderT(L"Jigsaw") {}
};

// "JigsawTangram": the jigsaw with its light show in the mini-game's location.
class JigsawTangramPuzzleLoader : public PuzzleLoaderT<JigsawState, JigsawTangramPuzzleScreen> {
public:
  JigsawTangramPuzzleLoader() : PuzzleLoaderT(L"JigsawTangram") {}
};

} // namespace DelveCore
