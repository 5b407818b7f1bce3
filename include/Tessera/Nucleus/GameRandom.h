#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace tsr {

// The one generator that screens and the game draw from. The runtime
// environment seeds it once at start (a fixed seed in debug mode); tests seed
// it to reproduce a shuffle or a pick. Nothing else reseeds it.
// Draws have 31 bits, so the game's formulas (value x 2^-31, value modulo n)
// read as they would over the C library's generator.
class GameRandom {
public:
  static constexpr uint32_t c_DebugSeed = 5489u;

  static void Seed(uint32_t seed);
  // In [0, 2^31).
  static int32_t Rand();
  // Rand() x 2^-31, in [0, 1).
  static double Uniform();
  // The integer part of the single-precision product of Uniform() and n, the
  // last index when the product reaches n; 0 for n below 1.
  static int Index(int n);
  // Swaps element i with element Rand() modulo (i + 1), for i from 1 upward.
  template <class T> static void Shuffle(std::vector<T>& items) {
    for (std::size_t i = 1; i < items.size(); ++i)
      std::swap(items[i], items[static_cast<std::size_t>(Rand()) % (i + 1)]);
  }

private:
  static std::mt19937& Engine();
};

} // namespace tsr
