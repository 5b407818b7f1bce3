/*
 * Keeps an image in OpenGL as one or more textures. The constructors cut the image into pieces or
 * reserve an empty one, create a texture for each and announce the result to the renderer. Texture
 * names are stored in piece order, so a frame finds its texture through its piece number in
 * m_pieces; HasFrame guards that lookup against bad frame numbers. The object owns the names and
 * deletes them in its destructor.
 */
#include "Graphics/OpenGL/GLTexture.h"
#include "Graphics/OpenGL/GL.h"

#include <Tessera/Nucleus/Exception.h>

#include <GL/glew.h>

#include <algorithm>
#include <cstring>

namespace tsr {
namespace impl {

GLTexture::GLTexture(GLRenderer& renderer, int traits, Image& image, unsigned frames)
    : Texture(traits, image, frames), m_renderer(&renderer), m_pixelType(image.GetPixelType()),
      m_target(renderer.GetTextureTarget(image.GetPixelType(), (traits & e_TextureTrait_Compression) != 0)),
      m_compress((traits & e_TextureTrait_Compression) != 0) {
  renderer.ActivateContext();
  TextureCutter(static_cast<unsigned>(renderer.GetMaxTextureSize()), m_target.npot, traits)
      .CutToFrames(image, frames, m_pieces);
  Upload();
  m_name = image.GetImageName();
  Finish();
}

// Takes one rectangle of the image instead of cutting it into frames; the steps after the cut are
// the same.
GLTexture::GLTexture(GLRenderer& renderer, int traits, Image& image, const RectT<int>& rect)
    : Texture(traits, image, rect), m_renderer(&renderer), m_pixelType(image.GetPixelType()),
      m_target(renderer.GetTextureTarget(image.GetPixelType(), (traits & e_TextureTrait_Compression) != 0)),
      m_compress((traits & e_TextureTrait_Compression) != 0) {
  renderer.ActivateContext();
  TextureCutter(static_cast<unsigned>(renderer.GetMaxTextureSize()), m_target.npot, traits)
      .MakeSubImage(image, rect, m_pieces);
  Upload();
  m_name = image.GetImageName();
  Finish();
}

GLTexture::GLTexture(GLRenderer& renderer, int traits, const PointT<int>& size, e_PixelType type)
    : Texture(traits, size, type), m_renderer(&renderer), m_pixelType(type),
      m_target(renderer.GetTextureTarget(type, false)) {
  renderer.ActivateContext();
  TextureCutter(static_cast<unsigned>(renderer.GetMaxTextureSize()), m_target.npot, GetTraits())
      .MakeEmptyTexture(size, m_pieces);
  const PointT<int> stored = m_pieces.GetTextureSize(0);
  // Older errors are cleared so that the glGetError below speaks only for this texture.
  GL::ClearErrors();
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(m_target.target, texture);
  // A null pointer reserves storage only; the contents are undefined until something is drawn or
  // copied into it.
  glTexImage2D(m_target.target, 0, GL::GetGLInternalFormat(type, m_target, false), stored.x, stored.y, 0,
               GL::GetGLPixelType(type), GL::GetGLPixelDataType(type), nullptr);
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR) {
    // A constructor that throws never reaches the destructor, so the name is deleted here.
    glDeleteTextures(1, &texture);
    ExceptionStream() << L"Failed to create uninitialized OpenGL texture, error: "
                      << static_cast<unsigned>(error) << L". " << L"Texture size: " << stored.x << L", "
                      << stored.y << L"." << ExceptionEnd;
  }
  m_textureNames.push_back(texture);
  Finish();
}

GLTexture::~GLTexture() {
  // The renderer is told while the texture names still exist.
  m_renderer->OnTextureDestroy(*this);
  m_renderer->ActivateContext();
  if (!m_textureNames.empty())
    glDeleteTextures(static_cast<GLsizei>(m_textureNames.size()), m_textureNames.data());
}

void GLTexture::Upload() {
  try {
    for (const auto& piece : m_pieces.pieces)
      m_textureNames.push_back(GL::LoadTexture(*piece.image, m_target, m_compress, piece.rect));
  } catch (...) {
    // The exception goes on through the constructor, so the pieces loaded before the failing one
    // would otherwise stay allocated.
    if (!m_textureNames.empty())
      glDeleteTextures(static_cast<GLsizei>(m_textureNames.size()), m_textureNames.data());
    m_textureNames.clear();
    throw;
  }
  // OpenGL now holds the pixels, so the piece images are no longer needed.
  m_pieces.ReleaseImages();
}

void GLTexture::Finish() {
  CalcTextureSize();
  SetTexturePriority(0, false);
  // SetTexturePriority has just cleared this flag. Setting it again lets the first call from
  // outside take effect even if it asks only to raise and its priority is below 0.
  m_fresh = true;
  m_renderer->OnTextureCreate(*this);
}

void GLTexture::CalcTextureSize() {
  m_sizeInfo = TextureSizeInfo();
  m_sizeInfo.pixelSize = TexturePixelSize(m_pixelType);
  for (unsigned name : m_textureNames) {
    PointT<int> size;
    unsigned texel = 0, bytes = 0;
    bool compressed = false;
    GL::GetTextureSizeInfo(m_target, name, &size, &texel, &bytes, &compressed);
    // Bytes add up over the pieces, while texel size and compression keep the values of the last
    // piece.
    m_sizeInfo.totalBytes += bytes;
    m_sizeInfo.texelSize = texel;
    m_sizeInfo.compressed = compressed;
    m_sizeInfo.pieceSizes.push_back(size);
  }
}

PointT<int> GLTexture::GetFrameSize(unsigned frame) const {
  if (!HasFrame(frame))
    return PointT<int>();
  const RectT<int>& r = m_pieces.GetFrameRect(frame);
  return PointT<int>(r.GetWidth(), r.GetHeight());
}

RectT<int> GLTexture::GetUserFrameRect(unsigned frame) const {
  return HasFrame(frame) ? m_pieces.GetUserFrameRect(frame) : RectT<int>();
}

PointT<int> GLTexture::GetTextureInMemorySize(unsigned frame) const {
  return HasFrame(frame) ? m_pieces.GetTextureSize(frame) : PointT<int>();
}

// On a fresh texture onlyRaise has no effect: a first call with -5 sets -5, and a second with -10
// leaves it there. The value is stored even when the context cannot be made current.
void GLTexture::SetTexturePriority(int priority, bool onlyRaise) {
  if (!m_fresh && onlyRaise)
    priority = std::max(priority, m_priority);
  m_priority = std::min(std::max(priority, -32768), 32767);
  m_fresh = false;
  if (m_textureNames.empty() || !m_renderer->ActivateContext())
    return;
  // glPrioritizeTextures expects 0 to 1: -32768 becomes 0, 32767 becomes 1, and 0 lands just above
  // 0.5.
  std::vector<GLclampf> priorities(m_textureNames.size(),
                                   static_cast<GLclampf>((m_priority + 32768) / 65535.0));
  glPrioritizeTextures(static_cast<GLsizei>(m_textureNames.size()), m_textureNames.data(), priorities.data());
}

bool GLTexture::UpdateTextureImage(unsigned frame, Image& image) {
  if (!HasFrame(frame) || image.GetPixelType() != m_pixelType)
    return false;
  // The new image must match the frame's size exactly; it is neither scaled nor cropped. An
  // Exception during the update becomes a false result, while other exception types pass through.
  const RectT<int>& r = m_pieces.GetFrameRect(frame);
  if (image.GetWidth() != r.GetWidth() || image.GetHeight() != r.GetHeight())
    return false;
  try {
    m_renderer->ActivateContext();
    GL::UpdateTexture(image, m_target, m_textureNames[m_pieces.frames[frame].piece],
                      PointT<int>(r.left, r.top));
  } catch (const Exception&) {
    return false;
  }
  return true;
}

bool GLTexture::GetTextureImage(unsigned frame, RefCounterPtr<Image>& out, const RectT<int>& rect) {
  // Compressed formats cannot be read back in their own format.
  if (!HasFrame(frame) || Image::IsCompressedPixelType(m_pixelType) || !m_renderer->ActivateContext())
    return false;
  const PointT<int> stored = m_pieces.GetTextureSize(frame);
  const RectT<int> whole(0, 0, stored.x, stored.y);
  RectT<int> region;
  // A default rect asks for the frame. Any other is measured in the stored texture, not from the
  // frame's corner, and is clipped to it.
  if (rect == RectT<int>())
    region = m_pieces.GetFrameRect(frame);
  else if (!rect.Intersects(whole, &region))
    return false;
  // glGetTexImage returns a whole level, so the buffer has the full stored size and the wanted
  // region is cut out afterwards. The caller's pointer is changed only on success.
  RefCounterPtr<Image> image = new Image(stored.x, stored.y, m_pixelType);
  GL::ClearErrors();
  glBindTexture(m_target.target, m_textureNames[m_pieces.frames[frame].piece]);
  // Rows are written without padding. At OpenGL's default alignment of 4, a row of 3 pixels with 3
  // bytes each would take 12 bytes instead of 9.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glGetTexImage(m_target.target, 0, GL::GetGLPixelType(m_pixelType), GL::GetGLPixelDataType(m_pixelType),
                image->GetPixels());
  if (glGetError() != GL_NO_ERROR)
    return false;
  if (region == whole) {
    out = image;
    return true;
  }
  RefCounterPtr<Image> part = new Image(region.GetWidth(), region.GetHeight(), m_pixelType);
  part->SetImageName(m_name);
  part->CopyPixels(*image, region, PointT<int>(0, 0));
  out = part;
  return true;
}

void GLTexture::CallBindTexture(unsigned frame) const {
  if (HasFrame(frame))
    glBindTexture(m_target.target, m_textureNames[m_pieces.frames[frame].piece]);
}

void GLTexture::BindForDrawing(unsigned frame, bool linear) const {
  if (!HasFrame(frame))
    return;
  const std::size_t piece = m_pieces.frames[frame].piece;
  glBindTexture(m_target.target, m_textureNames[piece]);
  // Filters belong to the texture object, so they are remembered per piece, and drawing again with
  // the same filter costs only the bind.
  m_filters.resize(m_textureNames.size(), 0);
  const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
  if (m_filters[piece] == filter)
    return;
  // 0 marks a piece not drawn before. A 2D texture starts with a mipmap filter and is incomplete
  // without mipmaps, so the first draw has to set the filters. Clamping is set once and keeps
  // linear filtering from mixing in the opposite edge.
  if (m_filters[piece] == 0) {
    glTexParameteri(m_target.target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(m_target.target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  glTexParameteri(m_target.target, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(m_target.target, GL_TEXTURE_MAG_FILTER, filter);
  m_filters[piece] = filter;
}

bool GLTexture::IsAddressedInTexels() const {
  return m_target.target == GL_TEXTURE_RECTANGLE_ARB;
}

void GLTexture::PrepareVertexTexCoord(unsigned frame, float* coords, unsigned long count,
                                      unsigned long stride) const {
  // Rectangle textures take texel coordinates, so 0-1 values are scaled in place: 0.5 on a texture
  // 256 wide becomes 128. A second call on the same vertices would scale them again, which is why
  // RenderPrimitives passes a copy.
  if (m_target.target != GL_TEXTURE_RECTANGLE_ARB || !HasFrame(frame))
    return;
  const PointT<int> size = m_pieces.GetTextureSize(frame);
  auto* bytes = reinterpret_cast<uint8_t*>(coords);
  for (unsigned long i = 0; i < count; ++i, bytes += stride) {
    float st[2];
    // Copying through memcpy avoids reading floats at an address that may not be aligned for them;
    // stride is in bytes.
    std::memcpy(st, bytes, sizeof(st));
    st[0] *= static_cast<float>(size.x);
    st[1] *= static_cast<float>(size.y);
    std::memcpy(bytes, st, sizeof(st));
  }
}

unsigned GLTexture::GetGLName(unsigned frame) const {
  // OpenGL never generates 0 as a texture name, so it can stand for a missing frame.
  return HasFrame(frame) ? m_textureNames[m_pieces.frames[frame].piece] : 0;
}

void GLTexture::UpdateCopyTextureImage(unsigned frame) {
  if (!HasFrame(frame) || !m_renderer->ActivateContext())
    return;
  CallBindTexture(frame);
  const PointT<int> size = GetFrameSize(frame);
  // Copies from the lower left corner of the current read buffer to the texture's origin. Only the
  // frame's size is copied, so stored texels beyond it stay as they were.
  glCopyTexSubImage2D(m_target.target, 0, 0, 0, 0, 0, size.x, size.y);
}

} // namespace impl
} // namespace tsr
