#include <Mirewood/RemarkPlacement.h>

#include <cmath>
#include <limits>

namespace Mirewood {

namespace {
// A bubble hanging from the top is out of the room's way: it keeps to its
// row unless a place down is far nearer.
const float c_DownCost = 8.0f;
} // namespace

bool CoversAny(const tsr::RectT<float>& rect, const std::vector<tsr::RectT<float>>& kept, float margin) {
  for (const tsr::RectT<float>& k : kept) {
    const tsr::RectT<float> wide(k.left - margin, k.top - margin, k.right + margin, k.bottom + margin);
    if (rect.Intersects(wide))
      return true;
  }
  return false;
}

bool PlaceClear(const tsr::RectT<float>& bubble, const tsr::RectT<float>& bounds,
                const std::vector<tsr::RectT<float>>& kept, float margin, tsr::RectT<float>& placed) {
  const float width = bubble.GetWidth();
  const float height = bubble.GetHeight();
  // Every clear place touches a bound or keeps exactly the margin from a kept rectangle.
  std::vector<float> xs{bubble.left, bounds.left, bounds.right - width};
  std::vector<float> ys{bubble.top, bounds.top, bounds.bottom - height};
  for (const tsr::RectT<float>& k : kept) {
    xs.push_back(k.left - margin - width);
    xs.push_back(k.right + margin);
    ys.push_back(k.top - margin - height);
    ys.push_back(k.bottom + margin);
  }
  float best = std::numeric_limits<float>::infinity();
  for (const float y : ys) {
    if (y < bounds.top || y + height > bounds.bottom)
      continue;
    for (const float x : xs) {
      if (x < bounds.left || x + width > bounds.right)
        continue;
      const float cost = std::fabs(x - bubble.left) + c_DownCost * std::fabs(y - bubble.top);
      if (cost >= best)
        continue;
      const tsr::RectT<float> candidate(x, y, x + width, y + height);
      if (CoversAny(candidate, kept, margin))
        continue;
      best = cost;
      placed = candidate;
    }
  }
  return best < std::numeric_limits<float>::infinity();
}

} // namespace Mirewood
