/*
 * Supplies the tiles of one image as sprites through the graphic cache, and loads the image itself
 * as late as it can.
 */
#include <Tessera/Data/ImageResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/GraphicCache.h>
#include <Tessera/Game/ImageTilesLoaderFromCache.h>
#include <Tessera/Graphics/Sprite.h>

namespace tsr {

ImageTilesLoaderFromCache::ImageTilesLoaderFromCache(GraphicCache& cache, const ResourceLocator& locator,
                                                     Image* image)
    : m_cache(cache), m_locator(locator), m_image(image), m_size(0, 0) {
  // A known size spares the load, so the image may still be null after construction. If loading
  // fails, the size stays 0, 0.
  if (cache.GetCachedImageSize(locator, m_size))
    return;
  if (!m_image)
    ResourceLoader::Instance().Image().LoadImage(locator, m_image);
  if (m_image) {
    m_size = PointT<int>(m_image->GetWidth(), m_image->GetHeight());
    cache.CacheImageSize(locator, m_size);
  }
}

void ImageTilesLoaderFromCache::CreateTileSprite(const RectT<int>& rect, int traits,
                                                 RefCounterPtr<Sprite>& sprite) const {
  // Passing the member lets the cache fill it on the first tile it has to create, and later tiles
  // reuse that image.
  const RefCounterPtr<Texture> texture = m_cache.CreateTextureEx(traits, m_locator, &m_image, rect, true);
  sprite = texture ? new Sprite(m_cache.GetRenderer(), *texture) : nullptr;
}

} // namespace tsr
