/*
 * Passes loading and saving straight on to the state that the concrete loader supplies.
 */
#include <DelveCore/MiniGames/MinigameLoader.h>

#include <DelveCore/MiniGames/MinigameState.h>

namespace DelveCore {

void MinigameLoader::LoadGameState(const tsr::XmlNode& node) {
  GetMinigameState().Load(node);
}

void MinigameLoader::SaveGameState(tsr::XmlNode& node) const {
  GetMinigameState().Save(node);
}

} // namespace DelveCore
