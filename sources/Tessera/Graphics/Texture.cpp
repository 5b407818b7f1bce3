/*
 * Holds what textures have in common: packing trait flags, the bytes per pixel of each format, an
 * optional mask, and turning pixel rectangles into texture coordinates.
 */
#include <Tessera/Graphics/Texture.h>

namespace tsr {

int MakeTextureTraits(bool compression, bool keepRect, bool mask) {
  return (compression ? e_TextureTrait_Compression : 0) | (keepRect ? e_TextureTrait_KeepRect : 0) |
         (mask ? e_TextureTrait_Mask : 0);
}

unsigned TexturePixelSize(e_PixelType type) {
  switch (type) {
  case e_PixelType_RGBA8:
  case e_PixelType_RGBX8:
    return 4;
  case e_PixelType_RGB8:
    return 3;
  case e_PixelType_Luminance:
    return 1;
  case e_PixelType_RGBA4:
  case e_PixelType_RGB565:
  case e_PixelType_LuminanceAlpha:
    return 2;
  // Types not listed give 0, which a caller must not take for a real pixel size.
  default:
    return 0;
  }
}

Texture::Texture(int traits, Image& image, const RectT<int>& rect) : m_traits(traits) {
  if (traits & e_TextureTrait_Mask)
    m_mask = new TextureMask(image, rect);
}

Texture::Texture(int traits, Image& image, unsigned int frames) : m_traits(traits) {
  if (traits & e_TextureTrait_Mask)
    m_mask = new TextureMask(image, frames);
}

// Keeps only the render target trait. There is no image here to build a mask from, so the mask
// trait must not survive.
Texture::Texture(int traits, const PointT<int>& /*size*/, e_PixelType /*type*/)
    : m_traits(traits & e_TextureTrait_RenderTarget) {}

// Divides by the size in memory, which can exceed the picture's: pixel 64 in a texture 256 wide
// becomes 0.25.
void Texture::ConvertCoordinates(unsigned frame, const RectT<int>& pixels, RectT<float>& coords) const {
  const PointT<int> size = GetTextureInMemorySize(frame);
  const float w = static_cast<float>(size.x);
  const float h = static_cast<float>(size.y);
  coords = RectT<float>(pixels.left / w, pixels.top / h, pixels.right / w, pixels.bottom / h);
}

} // namespace tsr
