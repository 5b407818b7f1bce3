/*
 * Tests a rectangle against a mask pixel by pixel; right and bottom are exclusive, so empty
 * rectangles give false.
 */
#include <Tessera/Imaging/ImageMask.h>

namespace tsr {
bool ImageMask::IsMaskIntersects(const RectT<int>& rect) const {
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      if (IsMaskPixel(PointT<int>(x, y)))
        return true;
    }
  }
  return false;
}

} // namespace tsr
