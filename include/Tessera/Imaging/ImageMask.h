#pragma once

#include <Tessera/Graphics/Point.h>
#include <Tessera/Graphics/Rect.h>
#include <Tessera/Nucleus/RefCounter.h>

namespace tsr {

// Answers whether a pixel belongs to a shape.
class ImageMask : public RefCounter {
public:
  ~ImageMask() override = default;
  virtual bool IsMaskPixel(const PointT<int>& point) const = 0;
  // True at the first mask pixel of the rectangle, rows top to bottom.
  virtual bool IsMaskIntersects(const RectT<int>& rect) const;
};

} // namespace tsr
