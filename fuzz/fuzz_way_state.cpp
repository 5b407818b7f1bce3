// Arbitrary bytes as the saved state of a Way puzzle (the level, the field
// size and each pipe's turns), handed to an engine of one 4 x 2 level and
// played: every cell clicked. A game read without damage, and the engine's
// game, save and read back as the same game.
#include "MinigameFuzz.h"

#include <DelveCore/MiniGames/Way/WayPuzzleEngine.h>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const tsr::RefCounterPtr<tsr::XmlNode> root = minifuzz::ParseInput(data, size);
  if (!root)
    return 0;
  DelveCore::WayPuzzleEngine engine;
  minifuzz::ConfigureAndAdopt<DelveCore::WayState>(
      engine,
      "<W><FieldSize>4, 2</FieldSize><Levels><Level><SpringOrigin>0, 0</SpringOrigin><GameField>"
      "<Row1>rose:E, pipe:ESW, tulip:W, empty</Row1><Row2>empty, spring:N, pipe:NE, empty</Row2>"
      "</GameField></Level></Levels></W>",
      *root);
  std::vector<tsr::PointT<int>> watered, wet;
  for (int y = -1; y <= 2; ++y) {
    for (int x = -1; x <= 4; ++x) {
      engine.Click(tsr::PointT<int>(x, y));
      engine.GetRotatedConnections(tsr::PointT<int>(x, y));
    }
  }
  engine.GetStatus(watered, wet);
  engine.IsSolved();
  minifuzz::CheckSavedAgain<DelveCore::WayState>(engine.GetGameState());
  return 0;
}
