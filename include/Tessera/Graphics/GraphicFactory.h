#pragma once

#include <Tessera/Graphics/Point.h>
#include <Tessera/Graphics/Rect.h>
#include <Tessera/Nucleus/RefCounter.h>

namespace tsr {

class Image;
class PrimitiveRenderer;
class Texture;
class TextureRenderTarget;

// Creates the graphic objects of a renderer.
class GraphicFactory {
public:
  virtual void CreatePrimitiveRenderer(unsigned long vertexCount, unsigned long vertexSize,
                                       unsigned int vertexFormat,
                                       RefCounterPtr<PrimitiveRenderer>& renderer) const = 0;
  virtual int GetMaxTextureSize() const = 0;
  virtual PointT<int> GetMaxRenderTargetSize() const = 0;
  // A strip of equally wide frames.
  virtual void CreateTexture(int traits, Image& image, unsigned int frames,
                             RefCounterPtr<Texture>& texture) const = 0;
  // One rectangle of the image as one frame.
  virtual void CreateTexture(int traits, Image& image, const RectT<int>& rect,
                             RefCounterPtr<Texture>& texture) const = 0;
  // A texture of the given size to draw into; forSnapshot marks a texture that is read back.
  virtual void CreateTextureRenderTarget(bool forSnapshot, const PointT<int>& size,
                                         RefCounterPtr<TextureRenderTarget>& target) const = 0;

protected:
  ~GraphicFactory() = default;
};

} // namespace tsr
