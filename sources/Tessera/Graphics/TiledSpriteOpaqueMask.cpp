/*
 * Gathers the opaque masks of tiles with their rounded placement rectangles, then answers a point
 * query from the first rectangle that holds the point.
 */
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/TiledSpriteOpaqueMask.h>

#include <cmath>

namespace tsr {

namespace {

int Round(float v) {
  return static_cast<int>(std::floor(static_cast<double>(v) + 0.5));
}

} // namespace

TiledSpriteOpaqueMask::TiledSpriteOpaqueMask(const std::vector<RefCounterPtr<Sprite>>& tiles) {
  for (const RefCounterPtr<Sprite>& tile : tiles) {
    RefCounterPtr<ImageMask> mask;
    // One tile without a mask ends the gathering; tiles already taken stay, and m_complete records
    // the gap.
    if (!tile->GetOpaqueMask(mask)) {
      m_complete = false;
      break;
    }
    const RectT<float> r = tile->GetPlacementRect(false);
    m_masks.push_back(mask);
    m_rects.emplace_back(Round(r.left), Round(r.top), Round(r.right), Round(r.bottom));
  }
}

bool TiledSpriteOpaqueMask::IsMaskPixel(const PointT<int>& point) const {
  for (std::size_t i = 0; i < m_rects.size(); ++i) {
    const RectT<int>& r = m_rects[i];
    // Right and bottom are exclusive, so adjoining tiles share no pixel.
    if (point.x >= r.left && point.y >= r.top && point.x < r.right && point.y < r.bottom)
      return m_masks[i]->IsMaskPixel(PointT<int>(point.x - r.left, point.y - r.top));
  }
  return false;
}

} // namespace tsr
