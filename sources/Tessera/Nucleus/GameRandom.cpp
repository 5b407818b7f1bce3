/*
 * Draws its numbers from one shared Mersenne Twister engine, so the same seed and order of calls
 * repeat the same sequence.
 */
#include <Tessera/Nucleus/GameRandom.h>

namespace tsr {

std::mt19937& GameRandom::Engine() {
  static std::mt19937 engine(c_DebugSeed);
  return engine;
}

void GameRandom::Seed(uint32_t seed) {
  Engine().seed(seed);
}

int32_t GameRandom::Rand() {
  return static_cast<int32_t>(Engine()() >> 1);
}

double GameRandom::Uniform() {
  return Rand() * (1.0 / 2147483648.0);
}

int GameRandom::Index(int n) {
  if (n < 1)
    return 0;
  const int index = static_cast<int>(static_cast<float>(Uniform()) * static_cast<float>(n));
  // The largest Uniform values round to 1.0f, which would give n itself.
  return index < n ? index : n - 1;
}

} // namespace tsr
