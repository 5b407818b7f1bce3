/*
 * Builds a readable report on the OpenGL driver and the texture choices that follow from it. The
 * strings and limits come straight from OpenGL, while the extension, compression and target
 * answers come from the GL class, so the report shows the same decisions that class makes. A
 * current context is required.
 */
#include "Graphics/OpenGL/GLInfo.h"
#include "Graphics/OpenGL/GL.h"

#include <Tessera/Nucleus/CharConv.h>

#include <GL/glew.h>

namespace tsr {
namespace impl {

namespace {
std::wstring GLString(GLenum name) {
  const GLubyte* text = glGetString(name);
  // A failed query gives an empty string, so the report keeps its line.
  return text ? CharConv::AToW(reinterpret_cast<const char*>(text)) : std::wstring();
}
const wchar_t* TargetName(unsigned target) {
  return target == GL_TEXTURE_RECTANGLE_ARB ? L"GL_TEXTURE_RECTANGLE_ARB" : L"GL_TEXTURE_2D";
}
} // namespace

int GLInfo::GetMaxTextureSize() const {
  GLint size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  // Falls back to 1024 when the query yields nothing, matching the limit LoadTexture assumes.
  return size > 0 ? size : 1024;
}

std::wstring GLInfo::GetDiagInfoString() const {
  // These probes upload test textures and so change the texture binding.
  const bool pot2D = GL::CheckTextureRuntimeCompression(GL_TEXTURE_2D, true);
  const bool npot2D = GL::CheckTextureRuntimeCompression(GL_TEXTURE_2D, false);
  // The probe refuses rectangle targets outright, so both rectangle results are false on any
  // driver.
  const bool potRect = GL::CheckTextureRuntimeCompression(GL_TEXTURE_RECTANGLE_ARB, true);
  const bool npotRect = GL::CheckTextureRuntimeCompression(GL_TEXTURE_RECTANGLE_ARB, false);

  std::wstring text;
  text += L"OpenGL Vendor: " + GLString(GL_VENDOR) + L"\n";
  text += L"OpenGL Renderer: " + GLString(GL_RENDERER) + L"\n";
  text += L"OpenGL Version: " + GLString(GL_VERSION) + L"\n";
  static const char* const c_Extensions[] = {"ARB_texture_rectangle",        "EXT_texture_rectangle",
                                             "NV_texture_rectangle",         "ARB_texture_non_power_of_two",
                                             "ARB_texture_compression",      "EXT_texture_compression",
                                             "EXT_texture_compression_s3tc", "ARB_multitexture"};
  // The names are listed without their "GL_" prefix to keep the report short; the lookup needs it,
  // so "ARB_multitexture" is queried as "GL_ARB_multitexture".
  for (const char* name : c_Extensions)
    text += CharConv::AToW(name) + L": " +
            YesNo(GL::IsExtensionSupported((std::string("GL_") + name).c_str())) + L"\n";
  text += std::wstring(L"GL_TEXTURE_RECTANGLE_ARB NPOT Runtime Compression: ") + YesNo(npotRect) + L"\n";
  text += std::wstring(L"GL_TEXTURE_RECTANGLE_ARB POT Runtime Compression: ") + YesNo(potRect) + L"\n";
  text += std::wstring(L"GL_TEXTURE_2D NPOT Runtime Compression: ") + YesNo(npot2D) + L"\n";
  text += std::wstring(L"GL_TEXTURE_2D POT Runtime Compression: ") + YesNo(pot2D) + L"\n";
  text += L"\n";
  // Resolving the compressed target may run the odd-size probe once more.
  text += std::wstring(L"Compressed texture target: ") +
          TargetName(GL::ResolveBestTextureTarget(true).target) + L"\n";
  text += std::wstring(L"Not-compressed texture target: ") +
          TargetName(GL::ResolveBestTextureTarget(false).target) + L"\n";
  return text;
}

} // namespace impl
} // namespace tsr
