/*
 * Loads the OpenGL entry points through GLEW and throws when that fails; a context must already be
 * current, since the lookup depends on it.
 */
#include "Graphics/OpenGL/Glew/GLSentry.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>

#include <GL/glew.h>

namespace tsr {
namespace impl {

GLSentry::GLSentry() {
  const GLenum result = glewInit();
  // Without GLX (SDL's offscreen driver) every entry point is still loaded.
  if (result != GLEW_OK && result != GLEW_ERROR_NO_GLX_DISPLAY)
    ExceptionStream() << L"Failed to load OpenGL extensions: "
                      << CharConv::AToW(reinterpret_cast<const char*>(glewGetErrorString(result))) << L"."
                      << ExceptionEnd;
  // A driver may offer multitexturing only as the ARB extension, which leaves the core pointers
  // null; filling them in lets callers use the core names either way.
  if (!__glewActiveTexture && __glewActiveTextureARB)
    __glewActiveTexture = __glewActiveTextureARB;
  if (!__glewClientActiveTexture && __glewClientActiveTextureARB)
    __glewClientActiveTexture = __glewClientActiveTextureARB;
  glHint(GL_TEXTURE_COMPRESSION_HINT, GL_NICEST);
}

} // namespace impl
} // namespace tsr
