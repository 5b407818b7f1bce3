#pragma once

#include <Tessera/Graphics/Point.h>

#include <string>
#include <vector>

namespace DelveCore {

struct SlidingPuzzleTile {
  // Empty for the empty cell.
  std::wstring name;
  tsr::PointT<int> home;
};

// Same length and the same names position by position.
bool operator==(const std::vector<SlidingPuzzleTile>& a, const std::vector<SlidingPuzzleTile>& b);

// One level: the field size, its solved layout row by row and the shuffle.
struct SlidingPuzzleConfiguration {
  tsr::PointT<int> fieldSize;
  std::vector<SlidingPuzzleTile> tiles;
  int minShuffleSteps = 30;
  int maxShuffleSteps = 30;
};

} // namespace DelveCore
