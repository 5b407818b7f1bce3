#pragma once

#include <Tessera/Graphics/RenderTarget.h>
#include <Tessera/Imaging/PixelType.h>

namespace tsr {

class Texture;

// A render target whose pixels end up in a texture.
class TextureRenderTarget : public RenderTarget {
public:
  ~TextureRenderTarget() override = default;
  virtual bool IsValid() const = 0;
  virtual e_PixelType GetPixelType() const = 0;
  virtual Texture* GetTexture() const = 0;
  // Offset of a pixel's centre from its corner.
  virtual float GetPixelCenter() const = 0;
};

} // namespace tsr
