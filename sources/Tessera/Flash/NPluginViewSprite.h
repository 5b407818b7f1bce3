#pragma once

#include <Tessera/Graphics/PrimitiveRenderer.h>
#include <Tessera/Graphics/Rect.h>
#include <Tessera/Graphics/Texture.h>
#include <Tessera/Imaging/Image.h>

namespace tsr {
class Renderer;
namespace impl {

// The picture a plug-in painted, as a texture drawn into a rectangle of the
// world. All drawing of plug-in views goes through here.
class NPluginViewSprite {
public:
  explicit NPluginViewSprite(Renderer& renderer) : m_renderer(renderer) {}

  // Copies rows of RGBA pixels into the texture.
  void Update(const uint8_t* pixels, int width, int height, int stride);
  // Nothing before the first update.
  void Draw(const RectT<float>& rect);
  // Lets go of the texture (which holds the renderer); nothing is drawn until the next update.
  void Release();

private:
  Renderer& m_renderer;
  RefCounterPtr<Image> m_image;
  RefCounterPtr<Texture> m_texture;
  RefCounterPtr<PrimitiveRenderer> m_quad;
};

} // namespace impl
} // namespace tsr
