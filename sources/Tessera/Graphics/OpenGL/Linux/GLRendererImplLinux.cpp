/*
 * Implements the renderer's platform interface on top of the window's SDL OpenGL context, which it
 * borrows and does not delete. CreateContext has to succeed before anything can be drawn or
 * swapped; until then ActivateContext answers false and the calls that rely on it leave SDL alone.
 */
#include "Graphics/OpenGL/Linux/GLRendererImplLinux.h"
#include "Window/Linux/WindowLinux.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>

#include <GL/gl.h>
#include <SDL.h>

namespace tsr {
namespace impl {

GLRendererImplLinux::~GLRendererImplLinux() {
  DestroyContext();
}

void* GLRendererImplLinux::CreateContext(Window& window) {
  // Letting go of the old context first means that a window without a usable one leaves no stale
  // pointers behind when this throws.
  DestroyContext();
  auto* linuxWindow = dynamic_cast<WindowLinux*>(&window);
  if (!linuxWindow || !linuxWindow->GetGLContext() || !linuxWindow->GetHandle())
    ExceptionStream() << L"Failed to take the SDL OpenGL context of the window." << ExceptionEnd;
  m_window = linuxWindow->GetHandle();
  m_context = linuxWindow->GetGLContext();
  if (SDL_GL_MakeCurrent(static_cast<SDL_Window*>(m_window), static_cast<SDL_GLContext>(m_context)) != 0) {
    const std::wstring error = CharConv::AToW(SDL_GetError());
    // HasContext looks only at m_context, so a context that could not be made current must not
    // stay there.
    m_window = m_context = nullptr;
    ExceptionStream() << L"Failed to make the SDL OpenGL context current: " << error << ExceptionEnd;
  }
  SDL_GL_SetSwapInterval(m_verticalSync ? 1 : 0);
  return m_context;
}

bool GLRendererImplLinux::OnWindowModeChanged(Window& /*window*/, int /*code*/) {
  // SDL keeps the context across every change; the state is set again anyway.
  return m_context != nullptr;
}

bool GLRendererImplLinux::ActivateContext() const {
  if (!m_context)
    return false;
  if (SDL_GL_GetCurrentContext() == m_context)
    return true;
  return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(m_window), static_cast<SDL_GLContext>(m_context)) == 0;
}

void GLRendererImplLinux::UseVerticalSync(bool on) {
  // Stored even when no context can be activated; CreateContext applies the value later.
  m_verticalSync = on;
  if (ActivateContext())
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void GLRendererImplLinux::SwapBuffers() {
  if (!ActivateContext())
    return;
  // Blocks until the GPU has finished the frame, which keeps the swap from running ahead of the
  // drawing.
  glFinish();
  SDL_GL_SwapWindow(static_cast<SDL_Window*>(m_window));
}

void GLRendererImplLinux::DestroyContext() {
  // The window owns the context; the renderer only lets go of it.
  m_context = nullptr;
  m_window = nullptr;
}

} // namespace impl
} // namespace tsr
