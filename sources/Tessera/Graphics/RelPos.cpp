/*
 * Reads one edge or the midpoint of a rectangle as a coordinate; midpoints are floored, so edges 0
 * and 5 give 2, and unlisted origins give 0.
 */
#include <Tessera/Graphics/RelPos.h>

#include <cmath>

namespace tsr::impl {

float GetRelPosOrigin(e_RelPos origin, const RectT<float>& rect) {
  switch (origin) {
  case e_RelPos_Left:
    return rect.left;
  case e_RelPos_Top:
    return rect.top;
  case e_RelPos_Right:
    return rect.right;
  case e_RelPos_Bottom:
    return rect.bottom;
  case e_RelPos_CenterHorizontal:
    return std::floor((rect.left + rect.right) * 0.5f);
  case e_RelPos_CenterVertical:
    return std::floor((rect.top + rect.bottom) * 0.5f);
  default:
    return 0.0f;
  }
}

} // namespace tsr::impl
