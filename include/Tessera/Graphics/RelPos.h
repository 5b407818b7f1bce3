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

// A reference rectangle held still for a while (a screen's, while its objects
// draw), so that placements take their origins from it without asking.
struct PinnedRect {
  bool pinned = false;
  RectT<float> rect;
};

// Turns a position relative to the given origins into an absolute one in place.
class PositionCensor {
public:
  virtual void AdjustPosition(e_RelPos horizontal, e_RelPos vertical, PointT<float>& position) const = 0;
  // While this rectangle is pinned, AdjustPosition does what impl::AddRelPosOrigins
  // does with it; null when it never says so.
  const PinnedRect* GetPinnedRect() const { return m_pinnedRect; }

protected:
  ~PositionCensor() = default;
  void SetPinnedRect(const PinnedRect* rect) { m_pinnedRect = rect; }

private:
  const PinnedRect* m_pinnedRect = nullptr;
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

// Moves the position by the origins in the rectangle; an absolute position stays as it is.
inline void AddRelPosOrigins(e_RelPos horizontal, e_RelPos vertical, const RectT<float>& rect,
                             PointT<float>& position) {
  if (horizontal == e_RelPos_Absolute && vertical == e_RelPos_Absolute)
    return;
  // Written as one point: callers read it back whole.
  position = PointT<float>(position.x + GetRelPosOrigin(horizontal, rect),
                           position.y + GetRelPosOrigin(vertical, rect));
}
} // namespace impl

} // namespace tsr
