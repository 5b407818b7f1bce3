/*
 * Binds the shared puzzle loader to the Way state and screen, leaving the template's instantiation
 * to one source file.
 */
#pragma once

#include <DelveCore/MiniGames/MinigameLoader.h>
#include <DelveCore/MiniGames/Way/WayState.h>

namespace DelveCore {

class WayPuzzleScreen;

extern template class PuzzleLoaderT<WayState, WayPuzzleScreen>;

// "Way".
class WayPuzzleLoader : public PuzzleLoaderT<WayState, WayPuzzleScreen> {
public:
  WayPuzzleLoader() : PuzzleLoaderT(L"Way") {}
};

} // namespace DelveCore
