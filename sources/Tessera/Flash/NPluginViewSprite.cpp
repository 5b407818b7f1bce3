/*
 * Keeps a plug-in's pixels in an image, mirrors them in a texture and draws that texture as one
 * quad. Update() has to come first, since Draw() needs both image and texture; the quad is made at
 * the first draw and then reused until Release().
 */
#include "Flash/NPluginViewSprite.h"

#include <Tessera/Graphics/GraphicFactory.h>
#include <Tessera/Graphics/Renderer.h>

#include <cstring>

namespace tsr::impl {

namespace {

const unsigned c_QuadFormat = e_VertexFormat_Position | e_VertexFormat_TexCoord0;

struct QuadVertex {
  float x, y, z, s, t;
};

} // namespace

void NPluginViewSprite::Update(const uint8_t* pixels, int width, int height, int stride) {
  const bool resized = !m_image || m_image->GetWidth() != width || m_image->GetHeight() != height;
  if (resized)
    m_image = new Image(width, height, e_PixelType_RGBA8);
  // Copied row by row, as the source stride and the image's row length may differ.
  for (int y = 0; y < height; ++y)
    std::memcpy(m_image->GetPixels(PointT<int>(0, y)), pixels + static_cast<std::size_t>(y) * stride,
                static_cast<std::size_t>(width) * 4);
  // An existing texture of the right size is updated in place; a new one is made only when the
  // size changed, there is none, or the update is refused.
  if (resized || !m_texture || !m_texture->UpdateTextureImage(0, *m_image)) {
    m_texture = nullptr;
    m_renderer.GetGraphicFactory().CreateTexture(e_TextureTrait_KeepRect, *m_image, 1u, m_texture);
  }
}

void NPluginViewSprite::Release() {
  m_quad = nullptr;
  m_texture = nullptr;
  m_image = nullptr;
}

void NPluginViewSprite::Draw(const RectT<float>& rect) {
  if (!m_texture)
    return;
  if (!m_quad)
    m_renderer.GetGraphicFactory().CreatePrimitiveRenderer(4, VertexStructSize(c_QuadFormat), c_QuadFormat,
                                                           m_quad);
  RectT<float> uv;
  // The texture converts the pixel rectangle itself, so the drawing does not assume that the image
  // spans 0 to 1.
  m_texture->ConvertCoordinates(0, RectT<int>(0, 0, m_image->GetWidth(), m_image->GetHeight()), uv);
  // The corners run around the rectangle, as a quad needs; crossing them would twist the picture.
  QuadVertex v[4] = {{rect.left, rect.bottom, 0, uv.left, uv.bottom},
                     {rect.left, rect.top, 0, uv.left, uv.top},
                     {rect.right, rect.top, 0, uv.right, uv.top},
                     {rect.right, rect.bottom, 0, uv.right, uv.bottom}};
  m_quad->PrepareVertices(v, 4, e_VertexColorFormat_RGBA);
  void* store = m_quad->LockVertexBuffer(0, 4, false);
  // Without a buffer to write to, this draw is skipped and the next one tries again.
  if (!store)
    return;
  std::memcpy(store, v, sizeof(v));
  m_quad->UnlockVertexBuffer();
  RenderingParams params(e_Interpolation_Linear);
  // The picture replaces what lies behind it, whatever alpha the plug-in wrote.
  params.blending = false;
  params.texture0 = m_texture;
  m_quad->RenderPrimitives(e_Primitive_Quads, 0, 4, params);
}

} // namespace tsr::impl
