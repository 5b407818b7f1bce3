// Arbitrary bytes as the saved state of a Jigsaw puzzle (the level and the groups of tiles, their places and
// turns). A game read without damage saves and reads back as the same game.
#include "MinigameFuzz.h"

#include <DelveCore/MiniGames/Jigsaw/JigsawState.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (const tsr::RefCounterPtr<tsr::XmlNode> root = minifuzz::ParseInput(data, size))
    minifuzz::Read<DelveCore::JigsawState>(*root);
  return 0;
}
