/*
 * Creates the OpenGL renderer for a window and logs its diagnostics.
 */
#include "Graphics/OpenGL/GLRenderer.h"

#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>

namespace tsr {

TSR_DEFINE_SINGLETON_INSTANCE(RendererFactory)

void RendererFactory::CreateRenderer(Window& window, const std::set<e_RendererTrait>& traits,
                                     RefCounterPtr<Renderer>& renderer) {
  // DirectX is refused only when OpenGL is not requested too; with both traits, or with none as
  // the shorter overload passes, the OpenGL renderer is made.
  if (!traits.count(e_RendererTrait_UseOpenGL) && traits.count(e_RendererTrait_UseDirectX))
    ExceptionStream() << L"DirectX renderer is not supported under MacOS." << ExceptionEnd;
  renderer = new impl::GLRenderer(window);
  LogStream(e_LogRecord_Info) << L"\n" << renderer->GetDiagInfoString();
}

void RendererFactory::CreateRenderer(Window& window, RefCounterPtr<Renderer>& renderer) {
  CreateRenderer(window, std::set<e_RendererTrait>(), renderer);
}

} // namespace tsr
