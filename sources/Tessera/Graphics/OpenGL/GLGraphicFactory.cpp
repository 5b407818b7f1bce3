/*
 * Implements the factory by creating the OpenGL classes and passing each one the same renderer.
 * Results go into the caller's RefCounterPtr, so callers work with the abstract types and share
 * ownership by reference count. Size limits are forwarded to the renderer on each call and not
 * stored here.
 */
#include "Graphics/OpenGL/GLGraphicFactory.h"
#include "Graphics/OpenGL/GLPrimitiveRenderer.h"
#include "Graphics/OpenGL/GLRenderer.h"
#include "Graphics/OpenGL/GLTexture.h"
#include "Graphics/OpenGL/GLTextureRenderTarget.h"

namespace tsr {
namespace impl {

void GLGraphicFactory::CreatePrimitiveRenderer(unsigned long vertexCount, unsigned long vertexSize,
                                               unsigned int vertexFormat,
                                               RefCounterPtr<PrimitiveRenderer>& renderer) const {
  renderer = new GLPrimitiveRenderer(m_renderer, vertexCount, vertexSize, vertexFormat);
}

int GLGraphicFactory::GetMaxTextureSize() const {
  return m_renderer.GetMaxTextureSize();
}

// Minificator stops doubling its step sizes at this limit, so it must not exceed what
// CreateTextureRenderTarget can deliver.
PointT<int> GLGraphicFactory::GetMaxRenderTargetSize() const {
  return m_renderer.GetMaxRenderTargetSize();
}

void GLGraphicFactory::CreateTexture(int traits, Image& image, unsigned int frames,
                                     RefCounterPtr<Texture>& texture) const {
  texture = new GLTexture(m_renderer, traits, image, frames);
}

void GLGraphicFactory::CreateTexture(int traits, Image& image, const RectT<int>& rect,
                                     RefCounterPtr<Texture>& texture) const {
  // The rectangle takes the place of the frame count in the other overload.
  texture = new GLTexture(m_renderer, traits, image, rect);
}

void GLGraphicFactory::CreateTextureRenderTarget(bool forSnapshot, const PointT<int>& size,
                                                 RefCounterPtr<TextureRenderTarget>& target) const {
  target = new GLTextureRenderTarget(m_renderer, forSnapshot, size);
}

} // namespace impl
} // namespace tsr
