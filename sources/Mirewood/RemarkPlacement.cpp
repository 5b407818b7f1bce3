#include <Mirewood/RemarkPlacement.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>

namespace Mirewood {

namespace {
// A bubble hanging from the top is out of the room's way: it keeps to its
// row unless a place down is far nearer.
const float c_DownCost = 8.0f;

// The places along one axis, each once, in order, with the index of its
// first mention: of two places as near, the one mentioned first wins.
struct Places {
  std::vector<float> at;
  std::vector<std::size_t> first;
};

Places Sorted(const std::vector<float>& mentioned) {
  std::vector<std::size_t> order(mentioned.size());
  std::iota(order.begin(), order.end(), std::size_t(0));
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return mentioned[a] < mentioned[b]; });
  Places places;
  for (const std::size_t i : order) {
    if (!places.at.empty() && places.at.back() == mentioned[i])
      continue;
    places.at.push_back(mentioned[i]);
    places.first.push_back(i);
  }
  return places;
}

// The places [begin, end) at which a bubble `size` long overlaps the span
// from `low` to `high` as RectT::Intersects has it: place + size > low and
// place < high. Both hold on a run of the sorted places.
struct Run {
  std::size_t begin, end;
};

Run Overlapping(const std::vector<float>& at, float size, float low, float high) {
  if (!(high > low) || !(size > 0))
    return {0, 0};
  const auto begin = std::partition_point(at.begin(), at.end(), [&](float p) { return !(p + size > low); });
  const auto end = std::partition_point(begin, at.end(), [&](float p) { return p < high; });
  return {static_cast<std::size_t>(begin - at.begin()), static_cast<std::size_t>(end - at.begin())};
}
} // namespace

bool CoversAny(const tsr::RectT<float>& rect, const std::vector<tsr::RectT<float>>& kept, float margin) {
  for (const tsr::RectT<float>& k : kept) {
    const tsr::RectT<float> wide(k.left - margin, k.top - margin, k.right + margin, k.bottom + margin);
    if (rect.Intersects(wide))
      return true;
  }
  return false;
}

// Every place worth a look touches a bound or keeps exactly the margin from
// a kept rectangle. A kept rectangle rules out a run of places along each
// axis, so each row of places is counted in one sweep: a few hundred kept
// rectangles take a few hundred sweeps of a few hundred places.
int PlaceCoveringFewest(const tsr::RectT<float>& bubble, const tsr::RectT<float>& bounds,
                        const std::vector<tsr::RectT<float>>& kept, float margin, tsr::RectT<float>& placed) {
  const float width = bubble.GetWidth();
  const float height = bubble.GetHeight();
  std::vector<float> xs{bubble.left, bounds.left, bounds.right - width};
  std::vector<float> ys{bubble.top, bounds.top, bounds.bottom - height};
  for (const tsr::RectT<float>& k : kept) {
    xs.push_back(k.left - margin - width);
    xs.push_back(k.right + margin);
    ys.push_back(k.top - margin - height);
    ys.push_back(k.bottom + margin);
  }
  const Places columns = Sorted(xs);
  const Places rows = Sorted(ys);
  struct Block {
    Run columns, rows;
  };
  std::vector<Block> blocks;
  blocks.reserve(kept.size());
  for (const tsr::RectT<float>& k : kept) {
    const Block block{Overlapping(columns.at, width, k.left - margin, k.right + margin),
                      Overlapping(rows.at, height, k.top - margin, k.bottom + margin)};
    if (block.columns.begin < block.columns.end && block.rows.begin < block.rows.end)
      blocks.push_back(block);
  }
  // The rows within the bounds, the nearest first.
  std::vector<std::size_t> byDistance;
  for (std::size_t r = 0; r < rows.at.size(); ++r) {
    const float y = rows.at[r];
    if (!(y < bounds.top || y + height > bounds.bottom))
      byDistance.push_back(r);
  }
  const auto rowCost = [&](std::size_t r) { return c_DownCost * std::fabs(rows.at[r] - bubble.top); };
  std::stable_sort(byDistance.begin(), byDistance.end(),
                   [&](std::size_t a, std::size_t b) { return rowCost(a) < rowCost(b); });
  std::vector<bool> inBounds(columns.at.size());
  for (std::size_t c = 0; c < columns.at.size(); ++c)
    inBounds[c] = !(columns.at[c] < bounds.left || columns.at[c] + width > bounds.right);

  int bestCount = -1;
  float bestCost = std::numeric_limits<float>::infinity();
  std::size_t bestRow = 0, bestColumn = 0;
  std::vector<int> starts(columns.at.size() + 1);
  for (const std::size_t r : byDistance) {
    const float yCost = rowCost(r);
    if (bestCount == 0 && yCost > bestCost)
      break;
    std::fill(starts.begin(), starts.end(), 0);
    for (const Block& block : blocks) {
      if (r < block.rows.begin || r >= block.rows.end)
        continue;
      ++starts[block.columns.begin];
      --starts[block.columns.end];
    }
    int covered = 0;
    for (std::size_t c = 0; c < columns.at.size(); ++c) {
      covered += starts[c];
      if (!inBounds[c] || (bestCount >= 0 && covered > bestCount))
        continue;
      const float cost = std::fabs(columns.at[c] - bubble.left) + yCost;
      const bool better =
          bestCount < 0 || covered < bestCount || cost < bestCost ||
          (cost == bestCost &&
           (rows.first[r] < rows.first[bestRow] ||
            (rows.first[r] == rows.first[bestRow] && columns.first[c] < columns.first[bestColumn])));
      if (!better)
        continue;
      bestCount = covered;
      bestCost = cost;
      bestRow = r;
      bestColumn = c;
    }
  }
  if (bestCount < 0)
    return -1;
  const float x = columns.at[bestColumn];
  const float y = rows.at[bestRow];
  placed = tsr::RectT<float>(x, y, x + width, y + height);
  return bestCount;
}

bool PlaceClear(const tsr::RectT<float>& bubble, const tsr::RectT<float>& bounds,
                const std::vector<tsr::RectT<float>>& kept, float margin, tsr::RectT<float>& placed) {
  tsr::RectT<float> fewest;
  if (PlaceCoveringFewest(bubble, bounds, kept, margin, fewest) != 0)
    return false;
  placed = fewest;
  return true;
}

int PlaceRemark(const tsr::RectT<float>& bubble, const tsr::RectT<float>& window,
                const std::vector<KeptRect>& kept, float margin, tsr::RectT<float>& placed) {
  std::vector<tsr::RectT<float>> acted, named, furniture;
  const auto below = [&](const tsr::RectT<float>& r, float part) {
    return r.GetWidth() < window.GetWidth() * part && r.GetHeight() < window.GetHeight() * part;
  };
  for (const KeptRect& k : kept) {
    if (k.acted)
      acted.push_back(k.rect);
    else if (below(k.rect, 0.25f))
      named.push_back(k.rect);
    else if (below(k.rect, 0.5f))
      furniture.push_back(k.rect);
  }
  std::vector<tsr::RectT<float>> needed = acted;
  needed.insert(needed.end(), named.begin(), named.end());
  std::vector<tsr::RectT<float>> all = needed;
  all.insert(all.end(), furniture.begin(), furniture.end());
  placed = bubble;
  if (!CoversAny(bubble, all, margin) || PlaceClear(bubble, window, all, margin, placed) ||
      !CoversAny(bubble, needed, margin) || PlaceClear(bubble, window, needed, margin, placed) ||
      !CoversAny(bubble, acted, margin))
    return 0;
  return PlaceCoveringFewest(bubble, window, acted, margin, placed);
}

} // namespace Mirewood
