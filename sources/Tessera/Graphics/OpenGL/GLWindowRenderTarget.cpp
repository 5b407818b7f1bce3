/*
 * Treats the window as a render target: its size is the window's video mode, displaying swaps the
 * buffers, and activating binds framebuffer 0, the default one.
 */
#include "Graphics/OpenGL/GLRenderTarget.h"
#include "Graphics/OpenGL/GLRenderer.h"

#include <GL/glew.h>

namespace tsr {
namespace impl {

PointT<int> GLWindowRenderTarget::GetDimensions() const {
  return m_renderer.GetWindow().GetVideoMode();
}

void GLWindowRenderTarget::Display() {
  m_renderer.SwapBuffers();
}

void GLWindowRenderTarget::Activate() {
  if (m_renderer.HasFramebuffers() && m_renderer.ActivateContext())
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace impl
} // namespace tsr
