/*
 * Converts points and rectangles between world and window coordinates. Every conversion comes down
 * to Map, with m_worldRect and m_windowRect as source and target or the other way round. The
 * integer versions convert to float before mapping to the world and truncate after mapping to the
 * window.
 */
#include <Tessera/Graphics/CoordConv.h>

namespace tsr {

namespace {
// Scales the distance from the source's corner and adds the target's corner: x = 25 in 0..100 maps
// to 200 in 0..800. The source rectangle must have a width and height other than zero, as both are
// divisors.
PointT<float> Map(const PointT<float>& p, const RectT<float>& from, const RectT<float>& to) {
  return PointT<float>((p.x - from.left) / from.GetWidth() * to.GetWidth() + to.left,
                       (p.y - from.top) / from.GetHeight() * to.GetHeight() + to.top);
}
// The cast cuts toward zero, so 2.9 becomes 2 and -0.5 becomes 0.
PointT<int> Truncate(const PointT<float>& p) {
  return PointT<int>(static_cast<int>(p.x), static_cast<int>(p.y));
}
} // namespace

PointT<float> CoordConv::WorldToWindowFloat(const PointT<float>& point) const {
  return Map(point, m_worldRect, m_windowRect);
}

PointT<float> CoordConv::WindowFloatToWorld(const PointT<float>& point) const {
  return Map(point, m_windowRect, m_worldRect);
}

PointT<float> CoordConv::WindowToWorld(const PointT<int>& point) const {
  return WindowFloatToWorld(PointT<float>(float(point.x), float(point.y)));
}

PointT<int> CoordConv::WorldToWindow(const PointT<float>& point) const {
  return Truncate(WorldToWindowFloat(point));
}

// Only two opposite corners are mapped and they are not sorted, so if the two rectangles run in
// opposite directions, left may end up greater than right.
RectT<float> CoordConv::WorldToWindowFloat(const RectT<float>& rect) const {
  const PointT<float> a = WorldToWindowFloat(PointT<float>(rect.left, rect.top));
  const PointT<float> b = WorldToWindowFloat(PointT<float>(rect.right, rect.bottom));
  return RectT<float>(a.x, a.y, b.x, b.y);
}

RectT<float> CoordConv::WindowFloatToWorld(const RectT<float>& rect) const {
  const PointT<float> a = WindowFloatToWorld(PointT<float>(rect.left, rect.top));
  const PointT<float> b = WindowFloatToWorld(PointT<float>(rect.right, rect.bottom));
  return RectT<float>(a.x, a.y, b.x, b.y);
}

// Each edge is truncated by itself: 0.6 to 2.4 becomes 0 to 2, which is wider than the original
// 1.8.
RectT<int> CoordConv::WorldToWindow(const RectT<float>& rect) const {
  const RectT<float> r = WorldToWindowFloat(rect);
  return RectT<int>(static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
                    static_cast<int>(r.bottom));
}

RectT<float> CoordConv::WindowToWorld(const RectT<int>& rect) const {
  return WindowFloatToWorld(
      RectT<float>(float(rect.left), float(rect.top), float(rect.right), float(rect.bottom)));
}

} // namespace tsr
