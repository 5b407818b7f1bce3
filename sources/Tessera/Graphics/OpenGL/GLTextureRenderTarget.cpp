/*
 * Draws into a texture through a framebuffer object when the renderer has them and the driver
 * accepts the attachment. Otherwise m_framebuffer stays 0, drawing goes to the default
 * framebuffer, and Display copies the result into the texture. The constructor settles that choice
 * once; Activate, called before drawing, and Display, called after it, both follow it.
 */
#include "Graphics/OpenGL/GLTextureRenderTarget.h"

#include <Tessera/Nucleus/DebugLog.h>

#include <GL/glew.h>

namespace tsr {
namespace impl {

GLTextureRenderTarget::GLTextureRenderTarget(GLRenderer& renderer, bool forSnapshot, const PointT<int>& size)
    : m_renderer(renderer), m_texture(new GLTexture(renderer, forSnapshot ? e_TextureTrait_RenderTarget : 0,
                                                    size, e_PixelType_RGBX8)) {
  if (!renderer.HasFramebuffers() || !renderer.ActivateContext())
    return;
  const unsigned texture = m_texture->GetGLName(0);
  const GLenum target = m_texture->GetTarget().target;
  glBindTexture(target, texture);
  // GL's default minifying filter reads mipmaps; GL_LINEAR uses the base level alone, which is the
  // level attached below.
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // The current binding is put back after the check, so creating a target while another is being
  // drawn into does not redirect that drawing.
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, texture, 0);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (status == GL_FRAMEBUFFER_COMPLETE) {
    m_framebuffer = framebuffer;
    return;
  }
  glDeleteFramebuffers(1, &framebuffer);
  LogStream(e_LogRecord_Warning) << L"Framebuffer of " << size.x << L" x " << size.y
                                 << L" incomplete; drawing through the back buffer.";
}

GLTextureRenderTarget::~GLTextureRenderTarget() {
  if (m_framebuffer != 0 && m_renderer.ActivateContext()) {
    GLuint framebuffer = m_framebuffer;
    glDeleteFramebuffers(1, &framebuffer);
  }
}

void GLTextureRenderTarget::Display() {
  if (m_framebuffer != 0) {
    // The drawing already went into the texture, so nothing is copied.
    if (m_renderer.ActivateContext())
      glFlush();
    return;
  }
  m_texture->UpdateCopyTextureImage(0);
}

void GLTextureRenderTarget::Activate() {
  if (!m_renderer.HasFramebuffers() || !m_renderer.ActivateContext())
    return;
  // Zero binds the default framebuffer, from which Display then copies.
  glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
}

} // namespace impl
} // namespace tsr
