// Arbitrary bytes as the saved state of a Difference puzzle (the level and the found pieces of each pane). A
// game read without damage saves and reads back as the same game.
#include "MinigameFuzz.h"

#include <DelveCore/MiniGames/Difference/DifferenceState.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (const tsr::RefCounterPtr<tsr::XmlNode> root = minifuzz::ParseInput(data, size))
    minifuzz::Read<DelveCore::DifferenceState>(*root);
  return 0;
}
