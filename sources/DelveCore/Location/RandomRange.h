#pragma once

#include <Tessera/Nucleus/GameRandom.h>

namespace DelveCore {

// The game's uniform random number in [0, 1), as a float.
inline float RandomUnit() {
  return static_cast<float>(tsr::GameRandom::Uniform());
}

// A uniform random number from low up to high.
inline float RandomBetween(float low, float high) {
  return low + RandomUnit() * (high - low);
}

} // namespace DelveCore
