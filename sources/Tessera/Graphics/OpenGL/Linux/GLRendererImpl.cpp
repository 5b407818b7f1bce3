/*
 * Lends the renderer the SDL OpenGL context that the window owns. CreateContext takes the window's
 * handle and context and makes them current. Swapping and setting the swap interval later go
 * through ActivateContext and are skipped when it fails. DestroyContext clears the two borrowed
 * pointers, after which a context can be taken again.
 */
#include "Graphics/OpenGL/Linux/GLRendererImpl.h"
#include "Window/Linux/WindowLinux.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>

#include <GL/gl.h>
#include <SDL.h>

namespace tsr {
namespace impl {

GLRendererImpl::GLRendererImpl(Window& /*window*/) {}

GLRendererImpl::~GLRendererImpl() { DestroyContext(); }

void* GLRendererImpl::CreateContext(Window& window) {
  DestroyContext();
  auto* linuxWindow = dynamic_cast<WindowLinux*>(&window);
  if (!linuxWindow || !linuxWindow->GetGLContext() || !linuxWindow->GetHandle())
    ExceptionStream() << L"Failed to create AGL context." << ExceptionEnd;
  m_window = linuxWindow->GetHandle();
  m_context = linuxWindow->GetGLContext();
  if (SDL_GL_MakeCurrent(static_cast<SDL_Window*>(m_window), static_cast<SDL_GLContext>(m_context)) != 0) {
    const std::wstring error = CharConv::AToW(SDL_GetError());
    // Cleared before the throw, so HasContext and ActivateContext report no context after a
    // failure.
    m_window = m_context = nullptr;
    ExceptionStream() << L"Failed to create AGL context. Error 0: " << error << ExceptionEnd;
  }
  // Applies a setting that UseVerticalSync may have stored before there was a context.
  SDL_GL_SetSwapInterval(m_verticalSync ? 1 : 0);
  return m_context;
}

bool GLRendererImpl::OnWindowModeChanged(Window& /*window*/, int /*code*/) {
  // SDL keeps the context across every change; the state is set again anyway.
  return m_context != nullptr;
}

bool GLRendererImpl::ActivateContext() const {
  if (!m_context)
    return false;
  // Switching contexts can be costly, so it is skipped when ours is already current.
  if (SDL_GL_GetCurrentContext() == m_context)
    return true;
  return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(m_window), static_cast<SDL_GLContext>(m_context)) == 0;
}

void GLRendererImpl::UseVerticalSync(bool on) {
  m_verticalSync = on;
  if (ActivateContext())
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void GLRendererImpl::SwapBuffers() {
  if (!ActivateContext())
    return;
  // Waits until the frame's commands are done, so finished frames do not queue up behind the swap.
  glFinish();
  SDL_GL_SwapWindow(static_cast<SDL_Window*>(m_window));
}

void GLRendererImpl::DestroyContext() {
  // The window owns the context; the renderer only lets go of it.
  m_context = nullptr;
  m_window = nullptr;
}

} // namespace impl
} // namespace tsr
