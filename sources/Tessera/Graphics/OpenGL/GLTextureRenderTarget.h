#pragma once

#include "Graphics/OpenGL/GLRenderTarget.h"
#include "Graphics/OpenGL/GLTexture.h"

#include <Tessera/Graphics/TextureRenderTarget.h>

namespace tsr {
namespace impl {

// A texture drawn into through a framebuffer object, or else through the back buffer and a copy.
class GLTextureRenderTarget : public TextureRenderTarget, public GLRenderTarget {
public:
  GLTextureRenderTarget(GLRenderer& renderer, bool forSnapshot, const PointT<int>& size);
  ~GLTextureRenderTarget() override;

  PointT<int> GetDimensions() const override { return m_texture->GetFrameSize(0); }
  bool IsValid() const override { return true; }
  e_PixelType GetPixelType() const override { return m_pixelType; }
  Texture* GetTexture() const override { return m_texture; }
  float GetPixelCenter() const override { return 0.5f; }
  bool IsUpsideDown() const override { return true; }
  void Display() override;
  void Activate() override;

  bool UsesFramebuffer() const { return m_framebuffer != 0; }

private:
  GLRenderer& m_renderer;
  e_PixelType m_pixelType = e_PixelType_RGBX8;
  RefCounterPtr<GLTexture> m_texture;
  unsigned m_framebuffer = 0;
};

} // namespace impl
} // namespace tsr
