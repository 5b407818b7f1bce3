#pragma once

#include <cstdint>
#include <random>

namespace tsr {

// The one generator that screens and the game draw from. The runtime
// environment seeds it once at start (a fixed seed in debug mode); tests seed
// it to reproduce a shuffle or a pick. Nothing else reseeds it.
class GameRandom {
public:
  static constexpr uint32_t c_DebugSeed = 5489u;

  static void Seed(uint32_t seed);
  static uint32_t Next();
  // Uniform in [low, high]; high below low gives low.
  static int Int(int low, int high);
  // Uniform in [0, 1).
  static float Float();

private:
  static std::mt19937& Engine();
};

} // namespace tsr
