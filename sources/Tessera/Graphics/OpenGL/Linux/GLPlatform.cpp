// The Linux implementations of the OpenGL renderer's platform parts.
#include "Graphics/OpenGL/Linux/GLRendererImplLinux.h"

namespace tsr::impl {

std::unique_ptr<GLRendererImpl> GLRendererImpl::Create(Window& /*window*/) {
  return std::make_unique<GLRendererImplLinux>();
}

} // namespace tsr::impl
