/*
 * Runs the drawing of one window on fixed-function OpenGL: it owns the context, keeps the current
 * render target and turns the window and world rectangles into a viewport and a projection. Both
 * of these depend on the target's orientation, so they are computed again when the target or the
 * window mode changes, and singly when the world projection reports a change. Scene, display and
 * modifier calls also signal listeners, at points chosen so that they can still draw under the old
 * state.
 */
#include "Graphics/OpenGL/GLRenderer.h"
#include "Graphics/OpenGL/GL.h"
#include "Graphics/OpenGL/GLInfo.h"
#include "Graphics/OpenGL/GLRenderTarget.h"
#include "Graphics/OpenGL/Glew/GLSentry.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

namespace tsr {
namespace impl {

GLRenderer::GLRenderer(Window& window)
    : Renderer(window), m_factory(*this), m_impl(GLRendererImpl::Create(window)),
      m_compressedTarget{GL_TEXTURE_2D, false, 0}, m_textureTarget{GL_TEXTURE_2D, false, 0} {
  m_defaultTarget = new GLWindowRenderTarget(*this);
  // GLEW's flags and the texture target queries mean something only under a current context, so
  // the context comes first. The current target must be set before the last two calls, which ask
  // it for its orientation.
  m_impl->CreateContext(window);
  m_impl->ActivateContext();
  m_sentry.reset(new GLSentry);
  m_compressedTarget = GL::ResolveBestTextureTarget(true);
  m_textureTarget = GL::ResolveBestTextureTarget(false);
  m_framebuffers = GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object;
  SetFixedState();
  m_currentTarget = m_defaultTarget;
  UpdateViewport();
  UpdateProjection();
}

GLRenderer::~GLRenderer() {
  // Whatever may still need OpenGL is let go while the context exists; destroying the context
  // comes last.
  m_sentry.reset();
  m_currentTarget = nullptr;
  m_defaultTarget = nullptr;
  m_impl->DestroyContext();
}

void GLRenderer::SetFixedState() {
  // A replaced context starts with default state. If the record were kept, draws would skip
  // environment calls that the new context needs.
  m_textureEnvironment = TextureEnvironment();
  if (!ActivateContext())
    return;
  glDisable(GL_LIGHTING);
  glDisable(GL_DITHER);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_FOG);
  glClearColor(0, 0, 0, 1);
}

void GLRenderer::UseVerticalSync(bool on) {
  ActivateContext();
  m_impl->UseVerticalSync(on);
}

RefCounterPtr<RenderTarget> GLRenderer::SetRenderTarget(RenderTarget* target) {
  RefCounterPtr<RenderTarget> previous = m_currentTarget;
  // Null selects the window's own target. Asking for the target already in use changes nothing,
  // and the returned one lets the caller put things back.
  m_currentTarget = target ? target : m_defaultTarget.Get();
  if (m_currentTarget != previous) {
    if (auto* glTarget = dynamic_cast<GLRenderTarget*>(m_currentTarget.Get()))
      glTarget->Activate();
    // Viewport and projection follow the new target's size and orientation:
    // the snapshot restores its projection while its texture target is still
    // current and its target last, and relies on this to draw the window
    // right again.
    UpdateViewport();
    UpdateProjection();
  }
  return previous;
}

void GLRenderer::Begin2DScene() {
  ActivateContext();
  Signal(&RendererEventSink::OnBegin2DScene, *this);
}

void GLRenderer::End2DScene() {
  // Listeners are told first, so that anything they still draw is covered by the flush.
  Signal(&RendererEventSink::OnEnd2DScene, *this);
  if (ActivateContext())
    glFlush();
}

void GLRenderer::ClearViewport(const Color& color) {
  if (!ActivateContext())
    return;
  // glClear is confined by the scissor box, not by glViewport, so the area cleared follows the
  // scissor state left by UpdateViewport.
  glClearColor(color.GetFloatR(), color.GetFloatG(), color.GetFloatB(), color.GetFloatA());
  glClear(GL_COLOR_BUFFER_BIT);
}

void GLRenderer::Display() {
  Signal(&RendererEventSink::OnBeforeDisplay, *this);
  if (auto* target = dynamic_cast<GLRenderTarget*>(m_currentTarget.Get()))
    target->Display();
  Signal(&RendererEventSink::OnAfterDisplay, *this);
  AfterDisplay(m_currentTarget == m_defaultTarget);
}

float GLRenderer::SetAlpha(float alpha) {
  // Signalled while the old alpha is in force, so that listeners can finish work meant for it.
  Signal(&RendererEventSink::OnBeforeRenderModifiersChange, *this);
  const float previous = m_alpha;
  m_alpha = alpha;
  return previous;
}

PointT<float> GLRenderer::SetViewPortShift(const PointT<float>& shift) {
  Signal(&RendererEventSink::OnBeforeRenderModifiersChange, *this);
  const PointT<float> previous = m_viewportShift;
  m_viewportShift = shift;
  UpdateViewport();
  return previous;
}

std::wstring GLRenderer::GetDiagInfoString() const {
  ActivateContext();
  return GLInfo().GetDiagInfoString();
}

const GLTexTarget& GLRenderer::GetTextureTarget(e_PixelType type, bool compress) const {
  // A pixel type that is already compressed takes the compressed target even when no compression
  // is asked for.
  return compress || Image::IsCompressedPixelType(type) ? m_compressedTarget : m_textureTarget;
}

int GLRenderer::GetMaxTextureSize() const {
  ActivateContext();
  return GLInfo().GetMaxTextureSize();
}

PointT<int> GLRenderer::GetMaxRenderTargetSize() const {
  // Without framebuffer objects the video mode is the limit. With them the smaller driver limit
  // wins: textures up to 16384 and renderbuffers up to 8192 give 8192 by 8192.
  if (!m_framebuffers || !ActivateContext())
    return GetWindow().GetVideoMode();
  GLint renderbuffer = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
  const int size = std::min(GetMaxTextureSize(), static_cast<int>(renderbuffer));
  return PointT<int>(size, size);
}

bool GLRenderer::IsUpsideDown() const {
  auto* target = dynamic_cast<GLRenderTarget*>(m_currentTarget.Get());
  return target && target->IsUpsideDown();
}

void GLRenderer::UpdateProjection() {
  if (!ActivateContext())
    return;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  RectT<float> world;
  // glOrtho rejects an empty range, so an empty world rectangle leaves the identity matrix.
  // Swapping top and bottom mirrors the picture for an upside-down target.
  if (GetMapRects(&world, nullptr) && world.right != world.left && world.bottom != world.top) {
    if (IsUpsideDown())
      glOrtho(world.left, world.right, world.top, world.bottom, -1, 1);
    else
      glOrtho(world.left, world.right, world.bottom, world.top, -1, 1);
  }
  glMatrixMode(GL_MODELVIEW);
}

void GLRenderer::UpdateViewport() {
  if (!ActivateContext())
    return;
  RectT<float> windowRect;
  if (!GetMapRects(nullptr, &windowRect))
    return;
  windowRect = ShiftRectangle(windowRect, m_viewportShift);
  // The edges are rounded, not the size, so two viewports that share an edge at 20.4 both meet at
  // 20.
  const int left = static_cast<int>(std::floor(windowRect.left));
  const int top = static_cast<int>(std::floor(windowRect.top));
  const int right = static_cast<int>(std::floor(windowRect.right));
  const int bottom = static_cast<int>(std::floor(windowRect.bottom));
  const int width = right - left;
  const int height = bottom - top;
  // OpenGL counts y from the bottom. With a video mode 600 high and a rectangle from 50 to 450, y
  // is 150; an upside-down target takes the top, 50, as it is.
  const int y = IsUpsideDown() ? top : GetWindow().GetVideoMode().GetHeight() - bottom;
  glViewport(left, y, width, height);
  if (left != 0 || top != 0) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(left, y, width, height);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
}

void GLRenderer::OnWorldProjectionChanged(const WorldProjection& projection, unsigned int flags) {
  Renderer::OnWorldProjectionChanged(projection, flags);
  if (flags & ::tsr::WorldProjectionEventSink::c_ViewChanged)
    UpdateProjection();
  if (flags & ::tsr::WorldProjectionEventSink::c_ViewportChanged)
    UpdateViewport();
}

void GLRenderer::OnWindowModeChanged(Window& window, int code) {
  // Pending commands are completed before the mode change, during which the context's state may be
  // lost.
  if (ActivateContext())
    glFinish();
  Renderer::OnWindowModeChanged(window, code);
  if (m_impl->OnWindowModeChanged(window, code))
    SetFixedState();
  UpdateViewport();
  UpdateProjection();
}

} // namespace impl
} // namespace tsr
