/*
 * Builds one atlas picture in memory from the frames of particle textures, then turns it into a
 * texture on first use. LoadFrame decodes a frame's picture, brings it to 32 bits and resamples it
 * into the rectangle that the texture record gives as fractions of the atlas. GetTexture ends this
 * phase by dropping the picture, so all frames must be loaded before it.
 */
#include <Tessera/Particles/Magic/MP_Atlas_WRAP.h>

#include <Tessera/Graphics/GraphicFactory.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/Texture.h>
#include <Tessera/Imaging/ImageLoader.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/MemoryInputStream.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Needs size of at least 1: with 0 the result would be -1. LoadFrame returns early on empty sizes
// for this reason.
int Clamp(int value, int size) {
  return std::min(std::max(value, 0), size - 1);
}

// Frames named by file are plain relative names.
bool IsPlainRelativeName(const std::string& name) {
  return !name.empty() && name[0] != '/' && name.find("..") == std::string::npos;
}

} // namespace

MP_Atlas_WRAP::MP_Atlas_WRAP(int width, int height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_image(new tsr::Image(m_width, m_height, tsr::e_PixelType_RGBA8)) {
  m_image->FillWithZeroes();
}

MP_Atlas_WRAP::~MP_Atlas_WRAP() = default;

void MP_Atlas_WRAP::LoadFrame(MAGIC_TEXTURE* texture, const char* texturesPath) {
  if (!m_image)
    tsr::ExceptionStream()
        << L"MP_Atlas_WRAP::LoadFrame() was called after first GetTexture(). This is not expected."
        << tsr::ExceptionEnd;
  const std::string file = texture->file ? texture->file : "";
  tsr::RefCounterPtr<tsr::Image> picture = new tsr::Image;
  // For embedded data the name serves only as the stream's name and in messages, so it is checked
  // only when a file is to be opened.
  if (texture->data && texture->length) {
    tsr::MemoryInputStream stream(texture->data, texture->length, tsr::CharConv::U8ToW(file));
    tsr::ImageLoader::Instance().LoadImageFromStream(stream, *picture);
  } else {
    if (!IsPlainRelativeName(file))
      tsr::ExceptionStream() << L"Magic particle texture file name refused: '" << tsr::CharConv::U8ToW(file)
                             << L"'." << tsr::ExceptionEnd;
    tsr::ImageLoader::Instance().LoadImageFromFile(
        tsr::CharConv::U8ToW(std::string(texturesPath ? texturesPath : "") + file), *picture);
  }
  if (tsr::Image::GetPixelSize(picture->GetPixelType()) != 4) {
    tsr::RefCounterPtr<tsr::Image> converted;
    // A failed conversion leaves the picture as it was, and the check below then reports it with
    // the file name.
    try {
      tsr::ConvertPixelType(*picture, tsr::RectT<int>(0, 0, picture->GetWidth(), picture->GetHeight()),
                            tsr::e_PixelType_RGBA8, converted);
      picture = converted;
    } catch (const tsr::Exception&) {
    }
  }
  // The pixel copy below moves 4 bytes at a time and cannot read compressed blocks.
  if (tsr::Image::GetPixelSize(picture->GetPixelType()) != 4 ||
      tsr::Image::IsCompressedPixelType(picture->GetPixelType()))
    tsr::ExceptionStream()
        << L"Only 32 bit pixel type is supported for magic particle textures. Texture file: '"
        << tsr::CharConv::U8ToW(file) << L"'." << tsr::ExceptionEnd;
  const int sw = picture->GetWidth(), sh = picture->GetHeight();
  const int fw = texture->frame_width, fh = texture->frame_height;
  if (sw <= 0 || sh <= 0 || fw <= 0 || fh <= 0 || m_width <= 0 || m_height <= 0)
    return;
  // The smaller edge is the start even if the record has left and right swapped. With width 512
  // and left 0.25, x is 128.
  const int x = static_cast<int>(m_width * std::min(texture->left, texture->right));
  const int y = static_cast<int>(m_height * std::min(texture->top, texture->bottom));
  const float scaleX = static_cast<float>(fw) / static_cast<float>(sw);
  const float scaleY = static_cast<float>(fh) / static_cast<float>(sh);
  const uint8_t* source = picture->GetPixels();
  uint8_t* target = m_image->GetPixels();
  for (int j = 0; j < fh; ++j) {
    // Nearest pixel, rounded down: a picture 64 high drawn 32 high has scale 0.5, so row 10 reads
    // row 20.
    const int sy = Clamp(static_cast<int>(static_cast<float>(j) / scaleY), sh);
    // Rows past the atlas edge fall on its last row, which keeps the write inside the image.
    const int dy = Clamp(y + j, m_height);
    for (int i = 0; i < fw; ++i) {
      const int sx = Clamp(static_cast<int>(static_cast<float>(i) / scaleX), sw);
      const int dx = Clamp(x + i, m_width);
      std::memcpy(target + (static_cast<size_t>(dy) * m_width + dx) * 4,
                  source + (static_cast<size_t>(sy) * sw + sx) * 4, 4);
    }
  }
}

tsr::Texture* MP_Atlas_WRAP::GetTexture(tsr::Renderer& renderer) {
  if (m_image) {
    renderer.GetGraphicFactory().CreateTexture(tsr::e_TextureTrait_Compression | tsr::e_TextureTrait_KeepRect,
                                               *m_image, 1, m_texture);
    // The null pointer also marks the atlas as finished: later calls return the same texture and
    // LoadFrame throws.
    m_image = nullptr;
  }
  return m_texture.Get();
}
