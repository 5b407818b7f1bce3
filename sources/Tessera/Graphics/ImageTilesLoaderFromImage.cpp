/*
 * Supplies tile sprites cut from one image that is already in memory. It reports the image's size,
 * and each requested rectangle becomes a sprite with a texture of its own through CreateSprite.
 */
#include <Tessera/Graphics/CreateSprite.h>
#include <Tessera/Graphics/ImageTilesLoader.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Imaging/Image.h>

namespace tsr {
namespace impl {

ImageTilesLoaderFromImage::ImageTilesLoaderFromImage(Renderer& renderer, Image& image)
    : m_renderer(&renderer), m_image(&image) {}

ImageTilesLoaderFromImage::~ImageTilesLoaderFromImage() = default;

int ImageTilesLoaderFromImage::GetImageWidth() const {
  return m_image->GetWidth();
}

int ImageTilesLoaderFromImage::GetImageHeight() const {
  return m_image->GetHeight();
}

void ImageTilesLoaderFromImage::CreateTileSprite(const RectT<int>& rect, int traits,
                                                 RefCounterPtr<Sprite>& sprite) const {
  // The rectangle selects the overload that makes a texture from that part of the image, not from
  // frames.
  CreateSprite(*m_renderer, traits, *m_image, rect, sprite);
}

} // namespace impl
} // namespace tsr
