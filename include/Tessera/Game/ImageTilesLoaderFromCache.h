#pragma once

#include <Tessera/Data/ResourceLocator.h>
#include <Tessera/Graphics/ImageTilesLoader.h>
#include <Tessera/Imaging/Image.h>

namespace tsr {

class GraphicCache;

// Tiles of a picture through the graphic cache; the image is decoded at most
// once, and not at all when the cache knows its size and holds every tile.
class ImageTilesLoaderFromCache : public ImageTilesLoader {
public:
  ImageTilesLoaderFromCache(GraphicCache& cache, const ResourceLocator& locator, Image* image);
  virtual ~ImageTilesLoaderFromCache() = default;
  int GetImageWidth() const override { return m_size.x; }
  int GetImageHeight() const override { return m_size.y; }
  void CreateTileSprite(const RectT<int>& rect, int traits, RefCounterPtr<Sprite>& sprite) const override;

private:
  GraphicCache& m_cache;
  ResourceLocator m_locator;
  mutable RefCounterPtr<Image> m_image;
  PointT<int> m_size;
};

} // namespace tsr
