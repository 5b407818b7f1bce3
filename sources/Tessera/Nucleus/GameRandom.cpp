#include <Tessera/Nucleus/GameRandom.h>

namespace tsr {

std::mt19937& GameRandom::Engine() {
  static std::mt19937 engine(c_DebugSeed);
  return engine;
}

void GameRandom::Seed(uint32_t seed) {
  Engine().seed(seed);
}

uint32_t GameRandom::Next() {
  return static_cast<uint32_t>(Engine()());
}

int GameRandom::Int(int low, int high) {
  if (high <= low)
    return low;
  std::uniform_int_distribution<int> pick(low, high);
  return pick(Engine());
}

float GameRandom::Float() {
  // 24 random bits keep the result below 1 exactly.
  return static_cast<float>(Next() >> 8) / 16777216.0f;
}

} // namespace tsr
