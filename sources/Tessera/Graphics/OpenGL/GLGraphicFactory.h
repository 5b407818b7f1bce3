/*
 * Declares the OpenGL version of GraphicFactory, which lets code such as Minificator create
 * graphic objects without knowing the backend. The creating methods are const because they change
 * only the output pointer, not the factory.
 */
#pragma once

#include <Tessera/Graphics/GraphicFactory.h>

namespace tsr {
namespace impl {

class GLRenderer;

// Creates OpenGL textures and primitive renderers for its renderer.
class GLGraphicFactory : public GraphicFactory {
public:
  explicit GLGraphicFactory(GLRenderer& renderer) : m_renderer(renderer) {}

  void CreatePrimitiveRenderer(unsigned long vertexCount, unsigned long vertexSize, unsigned int vertexFormat,
                               RefCounterPtr<PrimitiveRenderer>& renderer) const override;
  int GetMaxTextureSize() const override;
  PointT<int> GetMaxRenderTargetSize() const override;
  void CreateTexture(int traits, Image& image, unsigned int frames,
                     RefCounterPtr<Texture>& texture) const override;
  void CreateTexture(int traits, Image& image, const RectT<int>& rect,
                     RefCounterPtr<Texture>& texture) const override;
  void CreateTextureRenderTarget(bool forSnapshot, const PointT<int>& size,
                                 RefCounterPtr<TextureRenderTarget>& target) const override;

private:
  // A plain reference without ownership: the renderer must outlive the factory, as each method
  // reaches through it.
  GLRenderer& m_renderer;
};

} // namespace impl
} // namespace tsr
