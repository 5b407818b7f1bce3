#pragma once
#include <cstdint>
#include <limits>

#include "LoomStatus.h"

namespace Loom {
namespace MixTime {

// Mix times compare as unsigned where -1 (none) must never be reached or be earlier.
inline bool Before(int64_t a, int64_t b) {
  return static_cast<uint64_t>(a) < static_cast<uint64_t>(b);
}

// Frames between two mix times as a position amount: negative gives 0, beyond 32 bits saturates.
inline uint32_t Frames(int64_t from, int64_t to) {
  if (to <= from)
    return 0;
  const uint64_t d = static_cast<uint64_t>(to) - static_cast<uint64_t>(from);
  return d >= kNoPosition ? kNoPosition - 1 : static_cast<uint32_t>(d);
}

// A position moved by a signed amount, kept inside 0 .. kNoPosition - 1.
inline uint32_t Move(uint32_t position, int64_t frames) {
  const int64_t moved = static_cast<int64_t>(position) + frames;
  if (moved < 0)
    return 0;
  return moved >= static_cast<int64_t>(kNoPosition) ? kNoPosition - 1 : static_cast<uint32_t>(moved);
}

// A mix time moved by a frame count, saturating instead of wrapping.
inline int64_t Add(int64_t time, int64_t frames) {
  if (frames > 0 && time > std::numeric_limits<int64_t>::max() - frames)
    return std::numeric_limits<int64_t>::max();
  return time + frames;
}

} // namespace MixTime
} // namespace Loom
