#pragma once

namespace tsr {

class Window;

namespace impl {

// The window's OpenGL context as the renderer uses it. The window owns the
// one context of the run; it survives every mode change.
class GLRendererImpl {
public:
  explicit GLRendererImpl(Window& window);
  ~GLRendererImpl();
  GLRendererImpl(const GLRendererImpl&) = delete;
  GLRendererImpl& operator=(const GLRendererImpl&) = delete;

  void* CreateContext(Window& window);
  // True when the fixed state must be set again.
  bool OnWindowModeChanged(Window& window, int code);
  bool ActivateContext() const;
  void UseVerticalSync(bool on);
  void SwapBuffers();
  void DestroyContext();
  bool HasContext() const { return m_context != nullptr; }

private:
  void* m_context = nullptr;
  void* m_window = nullptr;
  bool m_verticalSync = false;
};

} // namespace impl
} // namespace tsr
