#pragma once

#include <atomic>

namespace DelveCore {

// Moves on whenever something that makes a passage usable may have changed:
// its open flag, its advice, its location, the ghost world, task or exit
// block of its location's scene. A route search keeps its own copy of the
// passages' usable state until the number moves.
inline std::atomic<unsigned> g_passageStateGeneration{0};

inline unsigned GetPassageStateGeneration() {
  return g_passageStateGeneration.load(std::memory_order_relaxed);
}

inline void AdvancePassageStateGeneration() {
  g_passageStateGeneration.fetch_add(1, std::memory_order_relaxed);
}

} // namespace DelveCore
