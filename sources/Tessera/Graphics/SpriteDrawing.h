#pragma once

#include <Tessera/Graphics/Color.h>
#include <Tessera/Graphics/Rect.h>
#include <Tessera/Graphics/RectPlacement.h>
#include <Tessera/Graphics/RenderingParams.h>

#include <algorithm>
#include <cstdint>

namespace tsr {
namespace impl {

// Colour and alpha as one rendering colour: alpha = colour alpha * alpha, truncated.
inline Color CombineColorAlpha(const Color& color, float alpha) {
  return Color(color.r, color.g, color.b, static_cast<uint8_t>(color.a * alpha));
}

// Into 0..1; not a number counts as 0.
inline float ClampAlpha(float alpha) {
  return alpha > 0 ? std::min(alpha, 1.0f) : 0.0f;
}

inline void SetBlendMode(RenderingParams& params, bool blending, e_Blend source, e_Blend destination) {
  params.blending = blending;
  params.sourceFactor = source;
  params.destinationFactor = destination;
}

// Places the ModelView for a graphic of the given size: it scales about the
// censored position and turns about the rotation centre; returns the top-left.
inline PointT<float> PlaceModelView(const RectPlacement& placement, float width, float height,
                                    const PointT<float>& rotationCenter, ModelView& view) {
  PointT<float> position, topLeft;
  placement.GetCensoredPlacement(width, height, position, topLeft);
  view.scaleOrigin = position;
  view.rotationOrigin =
      PointT<float>(topLeft.x + width * rotationCenter.x, topLeft.y + height * rotationCenter.y);
  view.translation = PointT<float>();
  return topLeft;
}

// Whether the rectangles overlap with a positive width and height.
inline bool OverlapsWithArea(const RectT<float>& a, const RectT<float>& b) {
  return std::min(a.right, b.right) > std::max(a.left, b.left) &&
         std::min(a.bottom, b.bottom) > std::max(a.top, b.top);
}

} // namespace impl
} // namespace tsr
