// Arbitrary bytes as the saved state of an InfluenceActivator lock (pistons,
// the pistons each activator flips, which activators are in), handed to an
// engine of three pistons and played: every activator put in and turned.
// A game read without damage, and the engine's game, save and read back as
// the same game.
#include "MinigameFuzz.h"

#include <DelveCore/MiniGames/InfluenceActivator/InfluenceActivatorPuzzleEngine.h>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const tsr::RefCounterPtr<tsr::XmlNode> root = minifuzz::ParseInput(data, size);
  if (!root)
    return 0;
  DelveCore::InfluenceActivatorPuzzleEngine engine;
  minifuzz::ConfigureAndAdopt<DelveCore::InfluenceActivatorState>(
      engine, "<C><PistonsCount>3</PistonsCount></C>", *root);
  const int count = engine.GetPistonCount();
  for (int i = -1; i <= count; ++i)
    engine.InsertActivator(i);
  std::vector<int> touched;
  for (int i = -1; i <= count; ++i) {
    engine.ApplyActivator(i, &touched);
    engine.GetPistonState(i);
  }
  engine.IsSolved();
  minifuzz::CheckSavedAgain<DelveCore::InfluenceActivatorState>(engine.GetGameState());
  return 0;
}
