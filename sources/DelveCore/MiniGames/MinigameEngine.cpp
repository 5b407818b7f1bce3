/*
 * Marks the puzzle solved in the state its engine is playing.
 */
#include <DelveCore/MiniGames/MinigameEngine.h>

#include <DelveCore/MiniGames/MinigameState.h>

namespace DelveCore {

void MinigameEngine::SetSolved() {
  GetGameState().SetSolved(true);
}

} // namespace DelveCore
