#pragma once

#include <Tessera/Graphics/Rect.h>
#include <Tessera/Imaging/ImageMask.h>

#include <vector>

namespace tsr {

class Sprite;

// The opacity of a tiled picture, assembled from its tiles' masks.
class TiledSpriteOpaqueMask : public ImageMask {
public:
  // Walks the tiles until the first one without a mask.
  explicit TiledSpriteOpaqueMask(const std::vector<RefCounterPtr<Sprite>>& tiles);
  bool IsMaskPixel(const PointT<int>& point) const override;
  // Whether every tile gave a mask.
  bool IsComplete() const { return m_complete; }

private:
  std::vector<RefCounterPtr<ImageMask>> m_masks;
  std::vector<RectT<int>> m_rects;
  bool m_complete = true;
};

} // namespace tsr
