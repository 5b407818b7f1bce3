/*
 * Queries what the current OpenGL context can do and moves image pixels into textures. The
 * capability checks feed ResolveBestTextureTarget, which yields the kind of GLTexTarget the upload
 * methods take; its npot and compression members decide which sizes are accepted and which
 * internal format is picked. An upload translates the e_PixelType into OpenGL constants, issues
 * the call and turns an error flag into an exception. The working state lives in the context and
 * not in the class, so a current context with GLEW initialised is needed, and a successful upload
 * leaves its texture bound.
 */
#include "Graphics/OpenGL/GL.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>

#include <GL/glew.h>

namespace tsr {
namespace impl {

// Compression is considered first, then a plain 2D texture of any size, then a rectangle texture,
// and last a 2D texture limited to powers of two. The last member of the result is 1 only when the
// driver is to compress the pixels; GetGLInternalFormat reads it.
GLTexTarget ChooseTextureTarget(bool compressed, const GLTargetCaps& caps) {
  // Even with general support for odd sizes, a compressed target accepts them only if the runtime
  // probe succeeded. With npot true and npotRuntimeCompression false the result is a compressed 2D
  // target that needs power of two sizes.
  if (compressed && caps.compression)
    return GLTexTarget{GL_TEXTURE_2D, caps.npot && caps.npotRuntimeCompression, 1};
  if (caps.npot)
    return GLTexTarget{GL_TEXTURE_2D, true, 0};
  if (caps.rectangle)
    return GLTexTarget{GL_TEXTURE_RECTANGLE_ARB, true, 0};
  return GLTexTarget{GL_TEXTURE_2D, false, 0};
}

bool GL::IsExtensionSupported(const char* name) {
  return glewIsSupported(name) == GL_TRUE;
}

bool GL::IsTextureCompressionSupported() {
  return IsExtensionSupported("GL_ARB_texture_compression") ||
         IsExtensionSupported("GL_EXT_texture_compression");
}

bool GL::IsTextureNPOTSupported() {
  return IsExtensionSupported("GL_ARB_texture_non_power_of_two");
}

bool GL::IsTextureRectangleSupported() {
  return IsExtensionSupported("GL_ARB_texture_rectangle") ||
         IsExtensionSupported("GL_EXT_texture_rectangle") || IsExtensionSupported("GL_NV_texture_rectangle");
}

bool GL::IsS3TCSupported() {
  // GLEW leaves the function pointer null when it cannot load the entry point, so the extension
  // name alone is not enough for LoadTexture to make the call.
  return IsExtensionSupported("GL_EXT_texture_compression_s3tc") && glCompressedTexImage2D != nullptr;
}

// Stops at the first text that is absent; the search is case-sensitive, and a count of 0 gives
// true.
bool GL::IsSpecificRenderer(const std::wstring* texts, unsigned count) {
  const std::wstring renderer = GetRendererString();
  for (unsigned i = 0; i < count; ++i)
    if (renderer.find(texts[i]) == std::wstring::npos)
      return false;
  return true;
}

std::wstring GL::GetRendererString() {
  const GLubyte* text = glGetString(GL_RENDERER);
  // glGetString returns null on failure, for instance without a current context, and that becomes
  // an empty string.
  return text ? CharConv::AToW(reinterpret_cast<const char*>(text)) : std::wstring();
}

void GL::ClearErrors() {
  // Bounded: without a context some drivers report an error forever.
  for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
  }
}

// Finds out by trial: it uploads a small random image with a generic compressed format and asks
// the driver whether the stored texture really is compressed. A driver may accept the format and
// still store plain pixels, so the absence of an error proves nothing by itself. Afterwards no
// texture is bound to the target and the unpack alignment stays 1.
bool GL::CheckTextureRuntimeCompression(unsigned target, bool powerOfTwo) {
  if (!IsTextureCompressionSupported() || target == GL_TEXTURE_RECTANGLE_ARB)
    return false;
  if (target == GL_TEXTURE_2D && !powerOfTwo) {
    const std::wstring unknown = L"Unknown";
    if (IsSpecificRenderer(&unknown, 1))
      return false;
  }
  // The enable state of the target is remembered so that the probe can put it back at the end.
  const bool wasEnabled = glIsEnabled(target) == GL_TRUE;
  if (!wasEnabled)
    glEnable(target);
  // 20 is not a power of two, so 32 x 20 exercises the odd-size case while staying tiny.
  RefCounterPtr<Image> image = new Image(32, powerOfTwo ? 32 : 20, e_PixelType_RGBA8);
  image->FillRandom();
  // Flags left by earlier calls would otherwise be taken for a failure of this upload.
  ClearErrors();
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(target, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexImage2D(target, 0, GL_COMPRESSED_RGBA, image->GetWidth(), image->GetHeight(), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, image->GetPixels());
  // Stays GL_FALSE if the upload raised an error, so a rejected format counts as no compression.
  GLint compressed = GL_FALSE;
  if (glGetError() == GL_NO_ERROR)
    glGetTexLevelParameteriv(target, 0, GL_TEXTURE_COMPRESSED, &compressed);
  glDeleteTextures(1, &texture);
  if (!wasEnabled)
    glDisable(target);
  ClearErrors();
  return compressed == GL_TRUE;
}

GLTexTarget GL::ResolveBestTextureTarget(bool compressed) {
  GLTargetCaps caps;
  caps.compression = IsTextureCompressionSupported();
  caps.npot = IsTextureNPOTSupported();
  caps.rectangle = IsTextureRectangleSupported();
  // The && chain keeps the probe, which creates a texture, from running unless a compressed target
  // is wanted and both extensions are there.
  caps.npotRuntimeCompression =
      compressed && caps.compression && caps.npot && CheckTextureRuntimeCompression(GL_TEXTURE_2D, false);
  return ChooseTextureTarget(compressed, caps);
}

// Reads one error flag, which also clears it, and throws with the place and meaning. The flag may
// stem from any OpenGL call since the last check, not just from the one right before.
void GL::CheckError(const std::string& file, unsigned int line) {
  const GLenum error = glGetError();
  if (error == GL_NO_ERROR)
    return;
  struct Known {
    GLenum error;
    const wchar_t* code;
    const wchar_t* description;
  };
  static const Known c_Known[] = {
      {GL_INVALID_ENUM, L"GL_INVALID_ENUM",
       L"an unacceptable value has been specified for an enumerated argument"},
      {GL_INVALID_VALUE, L"GL_INVALID_VALUE", L"a numeric argument is out of range"},
      {GL_INVALID_OPERATION, L"GL_INVALID_OPERATION",
       L"the specified operation is not allowed in the current state"},
      {GL_STACK_OVERFLOW, L"GL_STACK_OVERFLOW", L"this command would cause a stack overflow"},
      {GL_STACK_UNDERFLOW, L"GL_STACK_UNDERFLOW", L"this command would cause a stack underflow"},
      {GL_OUT_OF_MEMORY, L"GL_OUT_OF_MEMORY", L"there is not enough memory left to execute the command"},
  };
  // A code outside the table is reported by its number.
  std::wstring code = std::to_wstring(error);
  const wchar_t* description = L"no description";
  for (const Known& known : c_Known) {
    if (known.error == error) {
      code = known.code;
      description = known.description;
    }
  }
  // Both separators are accepted, so "a/b\\GL.cpp" is shortened to "GL.cpp"; a path without one is
  // used whole.
  const std::size_t slash = file.find_last_of("\\/");
  const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  ExceptionStream() << L"An internal OpenGL call failed in " << CharConv::AToW(name) << L" (" << line
                    << L") : " << code << L", " << description << ExceptionEnd;
}

namespace {
bool IsPowerOfTwo(int v) {
  // Subtracting 1 flips the lowest set bit and the zeros below it: 64 & 63 is 0, whereas 20 & 19
  // is 16. Zero and negative values are refused first, because 0 would pass the bit test.
  return v > 0 && (v & (v - 1)) == 0;
}
// The S3TC format of a DXT type (both its internal format and its pixel
// format); 0 for any other type.
GLenum DxtFormat(e_PixelType type) {
  switch (type) {
  case e_PixelType_DXT1:
    return GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
  case e_PixelType_DXT3:
    return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
  case e_PixelType_DXT5:
    return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
  default:
    return 0;
  }
}
bool IsDXT(e_PixelType type) {
  return DxtFormat(type) != 0;
}
GLint MaxTextureSize() {
  GLint size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  // If the query fails, size keeps its 0 and a limit of 1024 is assumed.
  return size > 0 ? size : 1024;
}
// Describes tightly packed source rows to OpenGL. The row length counts pixels, not bytes, and 0
// means the width of the upload itself. These settings are global to the context and affect later
// uploads too, which is why the callers reset the row length.
void SetUnpack(int rowLength) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
}
} // namespace

// Creates a texture from the given rectangle of the image and returns its name, which the caller
// must delete. Size and range checks come before glGenTextures, so those exceptions leave nothing
// behind; every later throw in this method deletes the texture first.
unsigned GL::LoadTexture(const Image& source, const GLTexTarget& target, bool compress,
                         const RectT<int>& rect) {
  ClearErrors();
  const Image* image = &source;
  // Holds the decompressed copy until the upload is over, since image may point into it.
  RefCounterPtr<const Image> decompressed;
  e_PixelType type = source.GetPixelType();
  // Only DXT data can go to the hardware as it is, and only with S3TC support; other compressed
  // types take the decompression route.
  if (Image::IsCompressedPixelType(type) && !(IsDXT(type) && IsS3TCSupported())) {
    LogStream(e_LogRecord_Info)
        << L"Compressed textures are not supported by the hardware. Decompression route is used: "
        << source.GetImageName() << L".";
    source.GetDecompressedImage(decompressed);
    image = decompressed.Get();
  }
  const int width = rect.GetWidth();
  const int height = rect.GetHeight();
  if (!target.npot && (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)))
    ExceptionStream() << L"Failed to create OpenGL texture, it is not power of two (" << width << L"x"
                      << height << L")." << ExceptionEnd;
  const GLint maxSize = MaxTextureSize();
  if (width > maxSize || height > maxSize)
    ExceptionStream() << L"Failed to create OpenGL texture, image size is too big (" << width << L"x"
                      << height << L")." << ExceptionEnd;
  // The rectangle must lie inside the pixels that are read.
  if (rect.left < 0 || rect.top < 0 || width <= 0 || height <= 0 || rect.right > image->GetWidth() ||
      rect.bottom > image->GetHeight() ||
      (!Image::IsCompressedPixelType(image->GetPixelType()) &&
       image->GetPixelsBufferSize() < static_cast<std::size_t>(image->GetPitch()) * image->GetHeight()))
    Exception::ThrowInvalidArgumentException(L"GL::LoadTexture");

  const e_PixelType uploadType = image->GetPixelType();
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(target.target, texture);
  if (IsDXT(uploadType)) {
    // Compressed pixels are stored in blocks and are passed on as one run, so only the complete
    // image is accepted here.
    if (rect.left != 0 || rect.top != 0 || width != image->GetWidth() || height != image->GetHeight()) {
      glDeleteTextures(1, &texture);
      ExceptionStream() << L"Cannot load sub-rect of compressed texture: " << source.GetImageName() << L"."
                        << ExceptionEnd;
    }
    const std::size_t blockWidth = static_cast<std::size_t>(Image::GetPixelBlockWidth(uploadType));
    const std::size_t blockHeight = static_cast<std::size_t>(Image::GetPixelBlockHeight(uploadType));
    // Rounds up to whole blocks in both directions. With 4 x 4 blocks a 10 x 6 image needs 3 x 2 =
    // 6 blocks, as (10 + 3) / 4 is 3 and (6 + 3) / 4 is 2; the block size then gives the bytes.
    const std::size_t bytes = (width + blockWidth - 1) / blockWidth *
                              ((height + blockHeight - 1) / blockHeight) *
                              static_cast<std::size_t>(Image::GetPixelBlockSize(uploadType));
    if (image->GetPixelsBufferSize() < bytes) {
      glDeleteTextures(1, &texture);
      Exception::ThrowInvalidArgumentException(L"GL::LoadTexture");
    }
    glCompressedTexImage2D(target.target, 0, GetGLInternalFormat(uploadType, target, compress), width, height,
                           0, static_cast<GLsizei>(bytes), image->GetPixels());
  } else {
    // The stride is that of the full image, so a narrower rectangle skips the rest of each row.
    // For a rectangle 50 wide in an image 200 wide, OpenGL steps 200 pixels from row to row.
    SetUnpack(image->GetWidth());
    // Formats without a row of their own (decompressed copies) are stored as RGBA8 would be.
    const e_PixelType formatType = decompressed ? e_PixelType_RGBA8 : uploadType;
    glTexImage2D(target.target, 0, GetGLInternalFormat(formatType, target, compress), width, height, 0,
                 GetGLPixelType(uploadType), GetGLPixelDataType(uploadType),
                 image->GetPixels(PointT<int>(rect.left, rect.top)));
    // A leftover row length would skew later uploads that rely on the default.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  }
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR) {
    glDeleteTextures(1, &texture);
    ExceptionStream() << L"Failed to create OpenGL texture: " << source.GetImageName() << L". Error: "
                      << static_cast<unsigned>(error) << L"." << ExceptionEnd;
  }
  return texture;
}

unsigned GL::LoadTexture(const Image& image, const GLTexTarget& target, bool compress) {
  return LoadTexture(image, target, compress, RectT<int>(0, 0, image.GetWidth(), image.GetHeight()));
}

// Overwrites part of an existing texture with the whole image, placed at the offset. The texture
// must already have storage at level 0; if the image does not fit there, OpenGL raises an error
// that ends in the exception below.
void GL::UpdateTexture(const Image& image, const GLTexTarget& target, unsigned texture,
                       const PointT<int>& offset) {
  if (Image::IsCompressedPixelType(image.GetPixelType()) ||
      image.GetPixelsBufferSize() < static_cast<std::size_t>(image.GetPitch()) * image.GetHeight())
    Exception::ThrowInvalidArgumentException(L"GL::UpdateTexture");
  ClearErrors();
  glBindTexture(target.target, texture);
  SetUnpack(image.GetWidth());
  const e_PixelType type = image.GetPixelType();
  glTexSubImage2D(target.target, 0, offset.x, offset.y, image.GetWidth(), image.GetHeight(),
                  GetGLPixelType(type), GetGLPixelDataType(type), image.GetPixels());
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR)
    ExceptionStream() << L"Failed to update OpenGL texture, error: " << static_cast<unsigned>(error) << L"."
                      << ExceptionEnd;
}

// Reads the figures for level 0 back from the driver, so they reflect what was really stored. Each
// output pointer may be null. A 256 x 256 GL_RGBA8 texture gives a texel size of 4 and 262144
// bytes.
void GL::GetTextureSizeInfo(const GLTexTarget& target, unsigned texture, PointT<int>* size,
                            unsigned* texelSize, unsigned* bytes, bool* compressed) {
  glBindTexture(target.target, texture);
  GLint isCompressed = GL_FALSE, internalFormat = 0, width = 0, height = 0, compressedSize = 0;
  glGetTexLevelParameteriv(target.target, 0, GL_TEXTURE_COMPRESSED, &isCompressed);
  glGetTexLevelParameteriv(target.target, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
  glGetTexLevelParameteriv(target.target, 0, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(target.target, 0, GL_TEXTURE_HEIGHT, &height);
  unsigned texel = 0;
  unsigned total = 0;
  if (isCompressed == GL_TRUE) {
    glGetTexLevelParameteriv(target.target, 0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &compressedSize);
    total = static_cast<unsigned>(compressedSize);
  }
  // A compressed texture with a reported size keeps a texel size of 0; if the driver reports 0
  // bytes, the total is estimated from the format instead.
  if (isCompressed != GL_TRUE || compressedSize == 0) {
    texel = GetTexelSize(static_cast<unsigned>(internalFormat));
    total = texel * static_cast<unsigned>(width) * static_cast<unsigned>(height);
  }
  if (size)
    *size = PointT<int>(width, height);
  if (texelSize)
    *texelSize = texel;
  if (bytes)
    *bytes = total;
  if (compressed)
    *compressed = isCompressed == GL_TRUE;
}

unsigned GL::GetGLInternalFormat(e_PixelType type, const GLTexTarget& target, bool compress) {
  // Column 0 keeps full precision, 1 lets the driver compress, and 2 saves memory with fewer bits
  // per channel. RGBA8 thus becomes GL_RGBA8, GL_COMPRESSED_RGBA or GL_RGBA4.
  const int column = !compress ? 0 : (target.compression == 1 ? 1 : 2);
  auto pick = [column](unsigned none, unsigned driver, unsigned reduction) {
    return column == 0 ? none : column == 1 ? driver : reduction;
  };
  // DXT data is already compressed, so its format is fixed whatever compress says.
  if (IsDXT(type))
    return DxtFormat(type);
  switch (type) {
  case e_PixelType_RGBX8:
    return pick(GL_RGB8, GL_COMPRESSED_RGB, GL_RGB4);
  case e_PixelType_RGBA4:
    return GL_RGBA4;
  case e_PixelType_RGB8:
    return pick(GL_RGB8, GL_COMPRESSED_RGB, GL_RGB5);
  case e_PixelType_RGB565:
    return GL_RGB5;
  case e_PixelType_LuminanceAlpha:
    return pick(GL_LUMINANCE8_ALPHA8, GL_LUMINANCE4_ALPHA4, GL_LUMINANCE4_ALPHA4);
  case e_PixelType_Luminance:
    return GL_LUMINANCE8;
  default:
    return pick(GL_RGBA8, GL_COMPRESSED_RGBA, GL_RGBA4);
  }
}

// Names the channels of the source pixels, not of the stored texture. RGBX8 falls to GL_RGBA
// because its pixels have four bytes, while its internal format drops the fourth.
unsigned GL::GetGLPixelType(e_PixelType type) {
  if (IsDXT(type))
    return DxtFormat(type);
  switch (type) {
  case e_PixelType_RGB8:
  case e_PixelType_RGB565:
    return GL_RGB;
  case e_PixelType_LuminanceAlpha:
    return GL_LUMINANCE_ALPHA;
  case e_PixelType_Luminance:
    return GL_LUMINANCE;
  default:
    return GL_RGBA;
  }
}

// The two 16-bit types pack a whole pixel into one short; the others are read as one byte per
// channel.
unsigned GL::GetGLPixelDataType(e_PixelType type) {
  switch (type) {
  case e_PixelType_RGB565:
    return GL_UNSIGNED_SHORT_5_6_5;
  case e_PixelType_RGBA4:
    return GL_UNSIGNED_SHORT_4_4_4_4;
  default:
    return GL_UNSIGNED_BYTE;
  }
}

// Used for size estimates, so a format not listed is counted as 4 bytes.
unsigned GL::GetTexelSize(unsigned internalFormat) {
  switch (internalFormat) {
  case GL_RGB:
  case GL_RGB8:
    return 3;
  case GL_LUMINANCE8:
  case GL_LUMINANCE4_ALPHA4:
    return 1;
  case GL_LUMINANCE8_ALPHA8:
  case GL_RGB5:
  case GL_RGBA4:
    return 2;
  case GL_RGBA16:
    return 8;
  default:
    return 4;
  }
}

bool GL::IsSupportedPixelType(e_PixelType type) {
  switch (type) {
  case e_PixelType_PVR2_RGB:
  case e_PixelType_PVR2_RGBA:
  case e_PixelType_PVR4_RGB:
  case e_PixelType_PVR4_RGBA:
  case e_PixelType_BW1:
    return false;
  case e_PixelType_DXT1:
  case e_PixelType_DXT3:
  case e_PixelType_DXT5:
    // False here does not rule out LoadTexture, which can still decompress DXT images.
    return IsS3TCSupported();
  default:
    return true;
  }
}

} // namespace impl
} // namespace tsr
