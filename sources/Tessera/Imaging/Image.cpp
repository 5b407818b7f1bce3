/*
 * Keeps a picture as a byte buffer with a size and a pixel type, and copies, flips, trims,
 * converts and decompresses it. A table with one row per pixel type drives all size and address
 * arithmetic: plain types are addressed by pixel, compressed ones by block. Pixel edits such as
 * CopyPixels and FlipVertical refuse compressed types, so callers go through GetDecompressedImage
 * first, which hands out either the image itself or a plain copy that is made once and kept in
 * m_decompressed.
 */
#include <Tessera/Imaging/Image.h>
#include <Tessera/Nucleus/Exception.h>

#include "Imaging/PvrtcDecoder.h"

#include <squish.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tsr {

namespace {

struct PixelTypeInfo {
  // Bytes per pixel, 0 for block-compressed types; the block fields hold for both kinds, a plain
  // pixel being a block of 1 x 1.
  int pixelSize;
  int blockWidth;
  int blockHeight;
  int blockSize;
};

// Indexed by the numeric value of e_PixelType, so rows must stay in the order of the enumeration
// and a new type needs its row at the same place.
const PixelTypeInfo c_pixelTypes[] = {
    {4, 1, 1, 4}, {4, 1, 1, 4}, {2, 1, 1, 2}, {3, 1, 1, 3},  {2, 1, 1, 2},
    {2, 1, 1, 2}, {1, 1, 1, 1}, {0, 4, 4, 8}, {0, 4, 4, 16}, {0, 4, 4, 16},
    {0, 8, 4, 8}, {0, 8, 4, 8}, {0, 4, 4, 8}, {0, 4, 4, 8},  {0, 8, 1, 1},
};

const PixelTypeInfo* Info(e_PixelType type) {
  const int index = static_cast<int>(type);
  if (index < 0 || index >= static_cast<int>(sizeof(c_pixelTypes) / sizeof(c_pixelTypes[0])))
    return nullptr;
  return &c_pixelTypes[index];
}

// One number of the type's row; fallback for a type without one.
int InfoField(e_PixelType type, int PixelTypeInfo::*field, int fallback) {
  const PixelTypeInfo* info = Info(type);
  return info ? info->*field : fallback;
}

// Sizes must already be clamped to zero or more, as a negative one would turn into a huge unsigned
// number. A compressed type gives 0.
std::size_t PlainSize(int width, int height, e_PixelType type) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
         static_cast<std::size_t>(Image::GetPixelSize(type));
}

// Bytes a block-compressed picture needs: whole blocks, partial ones rounded up.
std::size_t BlockDataSize(int width, int height, e_PixelType type) {
  const std::size_t bw = static_cast<std::size_t>(Image::GetPixelBlockWidth(type));
  const std::size_t bh = static_cast<std::size_t>(Image::GetPixelBlockHeight(type));
  // For blocks of 4 x 4 pixels and 8 bytes, a 5 x 5 picture needs 2 * 2 * 8 = 32 bytes.
  return (static_cast<std::size_t>(width) + bw - 1) / bw *
         ((static_cast<std::size_t>(height) + bh - 1) / bh) *
         static_cast<std::size_t>(Image::GetPixelBlockSize(type));
}

} // namespace

int Image::GetPixelSize(e_PixelType type) {
  return InfoField(type, &PixelTypeInfo::pixelSize, 0);
}

int Image::GetPixelBlockSize(e_PixelType type) {
  return InfoField(type, &PixelTypeInfo::blockSize, 0);
}

int Image::GetPixelBlockWidth(e_PixelType type) {
  // The fallback is 1, not 0, because block widths and heights are used as divisors.
  return InfoField(type, &PixelTypeInfo::blockWidth, 1);
}

int Image::GetPixelBlockHeight(e_PixelType type) {
  return InfoField(type, &PixelTypeInfo::blockHeight, 1);
}

bool Image::IsCompressedPixelType(e_PixelType type) {
  // Relies on the compressed types standing together in the enumeration, from DXT1 to BW1.
  return type >= e_PixelType_DXT1 && type <= e_PixelType_BW1;
}

Image::Image() = default;

Image::Image(int width, int height, e_PixelType type) {
  Realloc(width, height, type);
}

Image::Image(int width, int height, e_PixelType type, std::size_t bufferSize) {
  Realloc(width, height, type, bufferSize);
}

Image::~Image() = default;

void Image::Realloc(int width, int height, e_PixelType type) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // For a compressed type this size is 0 and the buffer ends up empty; such pictures need the
  // overload that takes bufferSize.
  Realloc(width, height, type, PlainSize(width, height, type));
}

void Image::AdoptPixels(int width, int height, e_PixelType type, uint8_t* pixels) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // The buffer must hold at least the plain size for the clamped dimensions, since that is the
  // length recorded for it.
  m_pixels.Adopt(pixels, PlainSize(width, height, type));
  m_pixelType = type;
  m_width = width;
  m_height = height;
}

void Image::Realloc(int width, int height, e_PixelType type, std::size_t bufferSize) {
  // The given size is not compared with the dimensions here; Decompressed does that before it
  // reads any blocks.
  m_pixels.resize(bufferSize, 0);
  m_pixelType = type;
  m_width = std::max(width, 0);
  m_height = std::max(height, 0);
}

uint8_t* Image::GetPixels() {
  return m_pixels.empty() ? nullptr : m_pixels.data();
}

const uint8_t* Image::GetPixels() const {
  return m_pixels.empty() ? nullptr : m_pixels.data();
}

uint8_t* Image::GetPixels(const PointT<int>& point) {
  if (m_pixels.empty())
    return nullptr;
  // Rows follow each other without padding: in an RGBA8 image 10 wide, point (3, 2) is at byte 4 *
  // (2 * 10 + 3) = 92. The point is not checked, so callers must keep it inside the image.
  return m_pixels.data() + static_cast<std::ptrdiff_t>(GetPixelSize(m_pixelType)) *
                               (static_cast<std::ptrdiff_t>(point.y) * m_width + point.x);
}

const uint8_t* Image::GetPixels(const PointT<int>& point) const {
  // The cast only shares the address arithmetic; the other overload writes nothing.
  return const_cast<Image*>(this)->GetPixels(point);
}

uint8_t* Image::GetPixelBlock(const PointT<int>& block) {
  if (m_pixels.empty())
    return nullptr;
  const std::ptrdiff_t blocksPerRow = m_width / GetPixelBlockWidth(m_pixelType);
  return m_pixels.data() +
         static_cast<std::ptrdiff_t>(GetPixelBlockSize(m_pixelType)) * (blocksPerRow * block.y + block.x);
}

const uint8_t* Image::GetPixelBlock(const PointT<int>& block) const {
  return const_cast<Image*>(this)->GetPixelBlock(block);
}

Color Image::GetPixelColor(const PointT<int>& point) const {
  if (m_pixels.empty())
    return Color::NoColor();
  return PixelColor(GetPixels(point), m_pixelType);
}

void Image::FillWithZeroes() {
  std::fill(m_pixels.begin(), m_pixels.end(), 0);
}

void Image::FillRandom() {
  for (uint8_t& byte : m_pixels)
    byte = static_cast<uint8_t>(std::rand() & 0xFF);
}

// Returns false, with nothing copied, for compressed or differing pixel types and for a rectangle
// that leaves either image; there is no clipping.
bool Image::CopyPixels(const Image& source, const RectT<int>& sourceRect, const PointT<int>& target) {
  if (IsCompressedPixelType(m_pixelType) || source.m_pixelType != m_pixelType)
    return false;
  // Held in 64 bits so that target.x + width below cannot overflow an int.
  const int64_t width = sourceRect.GetWidth();
  const int64_t height = sourceRect.GetHeight();
  if (width < 0 || height < 0)
    return false;
  if (sourceRect.left < 0 || sourceRect.top < 0 || sourceRect.right > source.m_width ||
      sourceRect.bottom > source.m_height)
    return false;
  if (target.x < 0 || target.y < 0 || target.x + width > m_width || target.y + height > m_height)
    return false;
  // An empty rectangle succeeds, but only after its position has passed the checks above.
  if (width == 0 || height == 0)
    return true;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * GetPixelSize(m_pixelType);
  // Within one image a target below its source is copied from the last row
  // up, so that no row is overwritten before it was read.
  const bool upwards = &source == this && target.y > sourceRect.top;
  for (int64_t i = 0; i < height; ++i) {
    const int y = static_cast<int>(upwards ? height - 1 - i : i);
    const uint8_t* from = source.GetPixels(PointT<int>(sourceRect.left, sourceRect.top + y));
    uint8_t* to = GetPixels(PointT<int>(target.x, target.y + y));
    // Source and target can overlap within a single row when an image is copied sideways onto
    // itself, which memcpy does not allow.
    std::memmove(to, from, rowBytes);
  }
  return true;
}

// Swaps rows from the outside inwards through a one-row buffer. The rectangle is not checked
// against the image, so it must lie inside it.
void Image::FlipVertical(const RectT<int>& rect) {
  if (IsCompressedPixelType(m_pixelType) || m_pixels.empty())
    return;
  const int width = rect.GetWidth();
  const int height = rect.GetHeight();
  if (width <= 0 || height <= 1)
    return;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * GetPixelSize(m_pixelType);
  std::vector<uint8_t> row(rowBytes);
  // Half the height is enough, as each step places two rows; with 5 rows there are 2 swaps and the
  // middle row stays.
  for (int i = 0; i < height / 2; ++i) {
    uint8_t* top = GetPixels(PointT<int>(rect.left, rect.top + i));
    uint8_t* bottom = GetPixels(PointT<int>(rect.left, rect.bottom - 1 - i));
    std::memcpy(row.data(), top, rowBytes);
    std::memcpy(top, bottom, rowBytes);
    std::memcpy(bottom, row.data(), rowBytes);
  }
}

void Image::FlipVertical() {
  FlipVertical(RectT<int>(0, 0, m_width, m_height));
}

void Image::ConvertRGBtoBGR(const RectT<int>& rect) const {
  if (m_pixels.empty())
    return;
  // Changes the pixels in place although the method is const, so other holders of this image see
  // the new channel order.
  Image& self = const_cast<Image&>(*this);
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      uint8_t* p = self.GetPixels(PointT<int>(x, y));
      switch (m_pixelType) {
      case e_PixelType_RGBA8:
      case e_PixelType_RGBX8:
      case e_PixelType_RGB8:
        std::swap(p[0], p[2]);
        break;
      case e_PixelType_RGBA4: {
        const uint16_t unit = static_cast<uint16_t>(p[0] | (p[1] << 8));
        // Rotates the 16-bit unit right by four bits, bringing the lowest channel to the top:
        // 0x1234 becomes 0x4123. Unlike the byte swap above, a second call does not restore the
        // old order.
        const uint16_t rotated = static_cast<uint16_t>((unit >> 4) | (unit << 12));
        p[0] = static_cast<uint8_t>(rotated & 0xFF);
        p[1] = static_cast<uint8_t>(rotated >> 8);
        break;
      }
      default:
        // Other types are left as they are, and the first pixel is enough to tell.
        return;
      }
    }
  }
}

// Takes the last byte of each pixel as its alpha, so it suits only types laid out that way;
// FindNonEmptyPixels lets through just RGBA8 and LuminanceAlpha.
bool Image::IsEmptyLine(const RectT<int>& rect, int y) const {
  const int size = GetPixelSize(m_pixelType);
  for (int x = rect.left; x < rect.right; ++x) {
    if (GetPixels(PointT<int>(x, y))[size - 1] != 0)
      return false;
  }
  return true;
}

bool Image::IsEmptyColumn(const RectT<int>& rect, int x) const {
  const int size = GetPixelSize(m_pixelType);
  for (int y = rect.top; y < rect.bottom; ++y) {
    if (GetPixels(PointT<int>(x, y))[size - 1] != 0)
      return false;
  }
  return true;
}

RectT<int> Image::FindNonEmptyPixels(const RectT<int>& rect) const {
  if ((m_pixelType != e_PixelType_RGBA8 && m_pixelType != e_PixelType_LuminanceAlpha) || m_pixels.empty())
    return rect;
  // Rows are trimmed before columns, so the column scans read only the rows that are left. Each
  // loop also stops when the edges meet, which ends the search in a fully transparent area.
  RectT<int> r = rect;
  while (r.top < r.bottom && IsEmptyLine(r, r.top))
    ++r.top;
  while (r.bottom > r.top && IsEmptyLine(r, r.bottom - 1))
    --r.bottom;
  while (r.left < r.right && IsEmptyColumn(r, r.left))
    ++r.left;
  while (r.right > r.left && IsEmptyColumn(r, r.right - 1))
    --r.right;
  // A fully transparent area yields one pixel at its top left corner instead of an empty
  // rectangle.
  if (r.GetWidth() <= 0 || r.GetHeight() <= 0)
    return RectT<int>(rect.left, rect.top, rect.left + 1, rect.top + 1);
  return r;
}

Image* Image::Decompressed() const {
  // Later calls return the same copy, which this image keeps alive through m_decompressed.
  if (m_decompressed)
    return m_decompressed;
  const bool bw1 = m_pixelType == e_PixelType_BW1;
  RefCounterPtr<Image> copy = new Image(m_width, m_height, bw1 ? e_PixelType_Luminance : e_PixelType_RGBA8);
  copy->SetImageName(m_imageName);
  // Hand-made images may hold fewer bytes than their size needs.
  if (m_pixels.size() < BlockDataSize(m_width, m_height, m_pixelType))
    ExceptionStream() << L"Image data is too short to decompress \"" << m_imageName << L"\"." << ExceptionEnd;
  // A picture without area has no pixels to decode, and its empty copy is still kept.
  if (m_width > 0 && m_height > 0) {
    switch (m_pixelType) {
    case e_PixelType_DXT1:
      squish::DecompressImage(copy->GetPixels(), m_width, m_height, m_pixels.data(), squish::kDxt1);
      break;
    case e_PixelType_DXT3:
      squish::DecompressImage(copy->GetPixels(), m_width, m_height, m_pixels.data(), squish::kDxt3);
      break;
    case e_PixelType_DXT5:
      squish::DecompressImage(copy->GetPixels(), m_width, m_height, m_pixels.data(), squish::kDxt5);
      break;
    case e_PixelType_PVR2_RGB:
    case e_PixelType_PVR2_RGBA:
      // The flag selects the two-bit variant with blocks of 8 x 4 pixels; the four-bit one below
      // uses 4 x 4.
      impl::PVRTCDecompress(m_pixels.data(), m_pixels.size(), true, m_width, m_height, copy->GetPixels());
      break;
    case e_PixelType_PVR4_RGB:
    case e_PixelType_PVR4_RGBA:
      impl::PVRTCDecompress(m_pixels.data(), m_pixels.size(), false, m_width, m_height, copy->GetPixels());
      break;
    // BW1 is the one compressed type not named above.
    default:
      BW1Decompress(m_pixels.data(), m_width, m_height, copy->GetPixels());
      break;
    }
  }
  m_decompressed = copy;
  return m_decompressed;
}

void Image::GetDecompressedImage(RefCounterPtr<Image>& out) {
  // A plain image hands out itself, so writing through the result alters this image; for a
  // compressed one it alters the kept copy that later callers also receive.
  out = IsCompressedPixelType(m_pixelType) ? Decompressed() : this;
}

void Image::GetDecompressedImage(RefCounterPtr<const Image>& out) const {
  if (IsCompressedPixelType(m_pixelType))
    out = Decompressed();
  else
    out = this;
}

void BW1Decompress(const uint8_t* source, int width, int height, uint8_t* destination) {
  if (width <= 0 || height <= 0)
    return;
  // Surplus bits of a width that is no multiple of 8 are ignored.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The highest bit is the leftmost pixel: x = 9 tests bit 0x80 >> 1 = 0x40 of the row's
      // second byte.
      const bool set = (source[x / 8] & (0x80 >> (x % 8))) != 0;
      *destination++ = set ? 255 : 0;
    }
    // Each row starts on a new byte, so a width of 10 advances by 17 / 8 = 2 bytes.
    source += (width + 7) / 8;
  }
}

void ConvertPixelType(const Image& source, const RectT<int>& rect, e_PixelType type,
                      RefCounterPtr<Image>& out) {
  RefCounterPtr<Image> image = new Image(rect.GetWidth(), rect.GetHeight(), type);
  const int width = image->GetWidth();
  for (int y = rect.top; y < rect.bottom; ++y) {
    // Converted row by row, because source rows are as long as the whole image while the new rows
    // are only as wide as the rectangle. The rectangle must lie inside the source.
    ConvertPixelType(source.GetPixels(PointT<int>(rect.left, y)), source.GetPixelType(),
                     image->GetPixels(PointT<int>(0, y - rect.top)), type, static_cast<unsigned>(width));
  }
  // Set last, so that out may be the pointer that keeps the source alive during the conversion.
  out = image;
}

} // namespace tsr
