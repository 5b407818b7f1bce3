/*
 * Groups the OpenGL helpers as static methods without any state of their own; what they change
 * lives in the current context. A caller normally resolves a texture target, loads an image with
 * it and passes the same target again for updates and size queries, because a texture name stays
 * tied to the target it was first bound to.
 */
#pragma once

#include <Tessera/Graphics/GLTexTarget.h>
#include <Tessera/Graphics/Point.h>
#include <Tessera/Graphics/Rect.h>
#include <Tessera/Imaging/Image.h>

#include <string>

namespace tsr {
namespace impl {

// OpenGL queries, texture targets and texture uploads.
class GL {
public:
  static bool IsExtensionSupported(const char* name);
  static bool IsTextureCompressionSupported();
  static bool IsTextureNPOTSupported();
  static bool IsTextureRectangleSupported();
  static bool IsS3TCSupported();
  // True when the renderer string contains every one of the texts.
  static bool IsSpecificRenderer(const std::wstring* texts, unsigned count);
  static std::wstring GetRendererString();
  // Uploads a test texture, so it disturbs the current texture binding.
  static bool CheckTextureRuntimeCompression(unsigned target, bool powerOfTwo);
  static GLTexTarget ResolveBestTextureTarget(bool compressed);
  // Throws when OpenGL reports an error.
  static void CheckError(const std::string& file, unsigned int line);
  static void ClearErrors();

  // The returned texture name belongs to the caller; failure is reported by an exception, not by
  // 0.
  static unsigned LoadTexture(const Image& image, const GLTexTarget& target, bool compress,
                              const RectT<int>& rect);
  static unsigned LoadTexture(const Image& image, const GLTexTarget& target, bool compress);
  static void UpdateTexture(const Image& image, const GLTexTarget& target, unsigned texture,
                            const PointT<int>& offset);
  // Binds the texture in order to query it.
  static void GetTextureSizeInfo(const GLTexTarget& target, unsigned texture, PointT<int>* size,
                                 unsigned* texelSize, unsigned* bytes, bool* compressed);

  // The compress flag asks for a smaller format; target.compression decides how that is reached.
  static unsigned GetGLInternalFormat(e_PixelType type, const GLTexTarget& target, bool compress);
  static unsigned GetGLPixelType(e_PixelType type);
  static unsigned GetGLPixelDataType(e_PixelType type);
  static unsigned GetTexelSize(unsigned internalFormat);
  static bool IsSupportedPixelType(e_PixelType type);
};

} // namespace impl
} // namespace tsr
