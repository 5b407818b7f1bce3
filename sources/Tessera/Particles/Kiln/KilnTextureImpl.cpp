/*
 * Copies a Kiln bitmap into an RGBA8 image and makes an engine texture from it; without a bitmap
 * or pixels no texture is created.
 */
#include <Tessera/Particles/Kiln/KilnTextureImpl.h>

#include <Tessera/Graphics/GraphicFactory.h>
#include <Tessera/Imaging/Image.h>

#include <cstring>

namespace tsr {
namespace impl {

KilnTextureImpl::KilnTextureImpl(Renderer& renderer, KilnParticles::KilnGraphics::CBitmap* bitmap, unsigned) {
  if (!bitmap || !bitmap->m_pPixels)
    return;
  const int width = static_cast<int>(bitmap->m_nWidth), height = static_cast<int>(bitmap->m_nHeight);
  RefCounterPtr<Image> image = new Image(width, height, e_PixelType_RGBA8);
  // Rows are taken as packed, 4 bytes a pixel: 64 by 32 is 8192 bytes.
  std::memcpy(image->GetPixels(), bitmap->m_pPixels, static_cast<std::size_t>(width) * height * 4);
  renderer.GetGraphicFactory().CreateTexture(e_TextureTrait_Compression | e_TextureTrait_KeepRect, *image, 1u,
                                             m_texture);
}

} // namespace impl
} // namespace tsr
