// Arbitrary bytes as the saved state of a DynJigsaw puzzle (groups of tiles, their element columns, places
// and turns). A game read without damage saves and reads back as the same game.
#include "MinigameFuzz.h"

#include <DelveCore/MiniGames/DynJigsaw/DynJigsawState.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (const tsr::RefCounterPtr<tsr::XmlNode> root = minifuzz::ParseInput(data, size))
    minifuzz::Read<DelveCore::DynJigsawState>(*root);
  return 0;
}
