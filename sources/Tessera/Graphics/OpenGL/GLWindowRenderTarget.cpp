#include "Graphics/OpenGL/GLRenderTarget.h"
#include "Graphics/OpenGL/GLRenderer.h"

namespace tsr {
namespace impl {

PointT<int> GLWindowRenderTarget::GetDimensions() const { return m_renderer.GetWindow().GetVideoMode(); }

void GLWindowRenderTarget::Display() { m_renderer.SwapBuffers(); }

} // namespace impl
} // namespace tsr
