#pragma once

#include "Graphics/OpenGL/GLRendererImpl.h"

namespace tsr {
namespace impl {

// The SDL OpenGL context of the window. The window owns the one context of
// the run; it survives every mode change.
class GLRendererImplLinux : public GLRendererImpl {
public:
  GLRendererImplLinux() = default;
  ~GLRendererImplLinux() override;
  GLRendererImplLinux(const GLRendererImplLinux&) = delete;
  GLRendererImplLinux& operator=(const GLRendererImplLinux&) = delete;

  void* CreateContext(Window& window) override;
  bool OnWindowModeChanged(Window& window, int code) override;
  bool ActivateContext() const override;
  void UseVerticalSync(bool on) override;
  void SwapBuffers() override;
  void DestroyContext() override;
  bool HasContext() const override { return m_context != nullptr; }

private:
  void* m_context = nullptr;
  void* m_window = nullptr;
  bool m_verticalSync = false;
};

} // namespace impl
} // namespace tsr
