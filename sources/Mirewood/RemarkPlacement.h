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

// Whether the rectangle comes within `margin` of one of the kept ones.
bool CoversAny(const tsr::RectT<float>& rect, const std::vector<tsr::RectT<float>>& kept, float margin);

} // namespace Mirewood
