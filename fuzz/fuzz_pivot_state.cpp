// Arbitrary bytes as the saved state of a Pivot puzzle (key flags and disk
// positions), handed to an engine of three disks and played: every key put
// in and turned. A game read without damage, and the engine's game, save
// and read back as the same game.
#include "MinigameFuzz.h"

#include <DelveCore/MiniGames/Pivot/PivotPuzzleEngine.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const tsr::RefCounterPtr<tsr::XmlNode> root = minifuzz::ParseInput(data, size);
  if (!root)
    return 0;
  DelveCore::PivotPuzzleEngine engine;
  minifuzz::ConfigureAndAdopt<DelveCore::PivotState>(
      engine,
      "<C><DiskCount>3</DiskCount><DiskPositionsCount>4</DiskPositionsCount><KeyItems>a, b, c</KeyItems></C>",
      *root);
  for (int k = 0; k < 3; ++k)
    engine.ActivateKey(k);
  for (int k = -1; k < 4; ++k) {
    engine.RotateKey(k);
    engine.GetDiskPosition(k);
  }
  engine.IsSolved();
  minifuzz::CheckSavedAgain<DelveCore::PivotState>(engine.GetGameState());
  return 0;
}
