// Arbitrary bytes as the saved state of a Interlocked puzzle (the tutor flag, the level and each piece's
// place). A game read without damage saves and reads back as the same game.
#include "MinigameFuzz.h"

#include <DelveCore/MiniGames/Interlocked/InterlockedState.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (const tsr::RefCounterPtr<tsr::XmlNode> root = minifuzz::ParseInput(data, size))
    minifuzz::Read<DelveCore::InterlockedState>(*root);
  return 0;
}
