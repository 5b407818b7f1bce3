#pragma once

#include <Tessera/Graphics/Point.h>
#include <Tessera/Graphics/Rect.h>

#include <cmath>

namespace tsr {

// The edge or centre of a reference rectangle a coordinate is measured from.
enum e_RelPos : int {
  e_RelPos_Absolute = 0,
  e_RelPos_Left = 1,
  e_RelPos_Top = 2,
  e_RelPos_Right = 3,
  e_RelPos_Bottom = 4,
  e_RelPos_CenterHorizontal = 5,
  e_RelPos_CenterVertical = 6,
};

struct RelPosOrigin {
  e_RelPos horizontal = e_RelPos_Absolute;
  e_RelPos vertical = e_RelPos_Absolute;

  RelPosOrigin() = default;
  RelPosOrigin(e_RelPos h, e_RelPos v) : horizontal(h), vertical(v) {}
  friend bool operator==(const RelPosOrigin& a, const RelPosOrigin& b) {
    return a.horizontal == b.horizontal && a.vertical == b.vertical;
  }
  friend bool operator!=(const RelPosOrigin& a, const RelPosOrigin& b) { return !(a == b); }
};

// Turns a position relative to the given origins into an absolute one in place.
class PositionCensor {
public:
  virtual void AdjustPosition(e_RelPos horizontal, e_RelPos vertical, PointT<float>& position) const = 0;

protected:
  ~PositionCensor() = default;
};

namespace impl {
// The coordinate of the origin in the reference rectangle; 0 for absolute and
// unknown values.
// Inline: asked for every relatively placed picture drawn.
inline float GetRelPosOrigin(e_RelPos origin, const RectT<float>& rect) {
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
} // namespace impl

} // namespace tsr
