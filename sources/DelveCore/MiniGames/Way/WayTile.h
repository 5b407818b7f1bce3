/*
 * Describes one tile of a grid by its cell, kind and connected sides, and gives cells an equality
 * test against tiles and a strict order that sorted containers can use.
 */
#pragma once

#include <Tessera/Graphics/Point.h>

#include <vector>

namespace DelveCore {

// Turning one step clockwise adds 1 modulo 4.
enum e_WayConnection : int {
  e_WayConnection_North = 0,
  e_WayConnection_East = 1,
  e_WayConnection_South = 2,
  e_WayConnection_West = 3,
};

enum e_WayTile : int {
  e_WayTile_None = 0,
  e_WayTile_Plant = 1,
  e_WayTile_Pipe = 2,
  e_WayTile_SpringConnector = 3,
};

struct WayTile {
  tsr::PointT<int> position{-1, -1};
  e_WayTile kind = e_WayTile_None;
  // Sorted ascending, unrotated.
  std::vector<e_WayConnection> connections;

  bool operator==(const tsr::PointT<int>& cell) const { return position == cell; }
};

// Column first, then row.
struct LessPoint {
  // Cell (1, 5) comes before (2, 0): rows count only within the same column.
  bool operator()(const tsr::PointT<int>& a, const tsr::PointT<int>& b) const {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
  }
};

} // namespace DelveCore
