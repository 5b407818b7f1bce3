#pragma once

#include <vector>

namespace DelveCore {

// One level: drums with their winning positions and the disks each turns.
struct CalculateConfiguration {
  int diskCount = 0;
  int positionCount = 0;
  std::vector<int> winningPositions;
  // Per drum, the 0-based disks attached to it.
  std::vector<std::vector<int>> connections;
};

} // namespace DelveCore
