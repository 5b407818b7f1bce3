#pragma once

#include <Tessera/Graphics/Rect.h>

#include <vector>

namespace Mirewood {

// Where a bubble standing at `bubble` goes so that it keeps `margin` from
// every kept rectangle and lies within `bounds`: where it stands when that
// is clear, else the clear place nearest to it, a step sideways counting
// far less than a step down. False, and `placed` untouched, when no place is clear.
bool PlaceClear(const tsr::RectT<float>& bubble, const tsr::RectT<float>& bounds,
                const std::vector<tsr::RectT<float>>& kept, float margin, tsr::RectT<float>& placed);

// Like PlaceClear, but where no place is clear, the place nearest to the
// bubble among those that come within `margin` of the fewest kept
// rectangles. Answers how many that place comes near, -1 (and `placed`
// untouched) when the bubble does not fit within `bounds`.
int PlaceCoveringFewest(const tsr::RectT<float>& bubble, const tsr::RectT<float>& bounds,
                        const std::vector<tsr::RectT<float>>& kept, float margin, tsr::RectT<float>& placed);

// A rectangle a remark bubble keeps clear of, in window pixels.
struct KeptRect {
  tsr::RectT<float> rect;
  // A control or a thing the player acts on: kept clear however large.
  bool acted;
  bool operator==(const KeptRect& other) const { return acted == other.acted && rect == other.rect; }
};

// Where a remark bubble standing at `bubble` goes within `window`. Of the
// other rectangles, those at least half the window wide or high are
// backdrops it may lie on, those under a quarter of it things a remark may
// name, the rest furniture. It stays when it is clear of them all; else it
// takes the nearest place clear of them all; else it stays, or takes the
// nearest place, where it covers furniture at most; else where it covers no
// acted-on rectangle; else where it covers the fewest of those. Answers how
// many acted-on rectangles it covers at `placed` (-1 when it does not fit
// in the window and stays).
int PlaceRemark(const tsr::RectT<float>& bubble, const tsr::RectT<float>& window,
                const std::vector<KeptRect>& kept, float margin, tsr::RectT<float>& placed);

// Whether the rectangle comes within `margin` of one of the kept ones.
bool CoversAny(const tsr::RectT<float>& rect, const std::vector<tsr::RectT<float>>& kept, float margin);

} // namespace Mirewood
