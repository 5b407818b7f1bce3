#pragma once

#include <Tessera/Graphics/Point.h>
#include <Tessera/Graphics/Rect.h>

namespace tsr {

// Converts between world and window coordinates through a pair of
// rectangles that correspond to each other.
class CoordConv {
public:
  CoordConv(const RectT<float>& worldRect, const RectT<float>& windowRect)
      : m_worldRect(worldRect), m_windowRect(windowRect) {}

  const RectT<float>& GetWorldRect() const { return m_worldRect; }
  const RectT<float>& GetWindowRect() const { return m_windowRect; }

  PointT<float> WorldToWindowFloat(const PointT<float>& point) const;
  PointT<float> WindowFloatToWorld(const PointT<float>& point) const;
  PointT<float> WindowToWorld(const PointT<int>& point) const;
  // Truncated toward zero.
  PointT<int> WorldToWindow(const PointT<float>& point) const;

  RectT<float> WorldToWindowFloat(const RectT<float>& rect) const;
  RectT<float> WindowFloatToWorld(const RectT<float>& rect) const;
  RectT<int> WorldToWindow(const RectT<float>& rect) const;
  RectT<float> WindowToWorld(const RectT<int>& rect) const;

private:
  RectT<float> m_worldRect;
  RectT<float> m_windowRect;
};

} // namespace tsr
