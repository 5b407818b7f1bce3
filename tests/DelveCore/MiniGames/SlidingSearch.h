#pragma once
// The cells to click that bring a sliding field to its solved layout, found
// by a breadth-first search over the layouts; empty when none is found.
#include <Tessera/Graphics/Point.h>

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace minitest {

// The tile names cell by cell, row after row; an empty name is the gap.
using TileNames = std::vector<std::wstring>;

inline std::vector<tsr::PointT<int>> SlidingClicks(const TileNames& start, const TileNames& goal,
                                                   int columns) {
  using Point = tsr::PointT<int>;
  std::map<TileNames, std::pair<TileNames, Point>> from{{start, {TileNames(), Point(-1, -1)}}};
  std::deque<TileNames> queue{start};
  while (!queue.empty() && !from.count(goal)) {
    const TileNames current = queue.front();
    queue.pop_front();
    for (int i = 0; i < static_cast<int>(current.size()); ++i) {
      if (current[static_cast<size_t>(i)].empty())
        continue;
      const int c = i % columns;
      for (int j : {i - columns, i + columns, c > 0 ? i - 1 : -1, c < columns - 1 ? i + 1 : -1}) {
        if (j < 0 || j >= static_cast<int>(current.size()) || !current[static_cast<size_t>(j)].empty())
          continue;
        TileNames next = current;
        std::swap(next[static_cast<size_t>(i)], next[static_cast<size_t>(j)]);
        if (from.emplace(next, std::make_pair(current, Point(c, i / columns))).second)
          queue.push_back(next);
        break;
      }
    }
  }
  std::vector<Point> clicks;
  if (!from.count(goal))
    return clicks;
  for (TileNames at = goal; at != start; at = from.at(at).first)
    clicks.insert(clicks.begin(), from.at(at).second);
  return clicks;
}

} // namespace minitest
