#pragma once

#include <memory>

namespace tsr {

class Window;

namespace impl {

// The window's OpenGL context as the renderer uses it; each platform has its
// own, made by Create.
class GLRendererImpl {
public:
  static std::unique_ptr<GLRendererImpl> Create(Window& window);
  virtual ~GLRendererImpl() = default;

  virtual void* CreateContext(Window& window) = 0;
  // True when the fixed state must be set again.
  virtual bool OnWindowModeChanged(Window& window, int code) = 0;
  virtual bool ActivateContext() const = 0;
  virtual void UseVerticalSync(bool on) = 0;
  virtual void SwapBuffers() = 0;
  virtual void DestroyContext() = 0;
  virtual bool HasContext() const = 0;
};

} // namespace impl
} // namespace tsr
