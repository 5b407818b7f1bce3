/*
 * Keeps one bit per pixel for a rectangle of an image and answers whether a given point is set.
 * The constructor sizes the zeroed bits, then AddImage sets some of them; further calls only add
 * bits and never clear any. AddImage and IsMaskPixel must compute the same row-by-row index,
 * relative to the rectangle's corner.
 */
#include <Tessera/Imaging/ImageBitMask.h>

#include <algorithm>

namespace tsr {

// Rounds up to whole 32-bit words: a 5 by 7 mask has 35 bits and takes two.
ImageBitMask::ImageBitMask(Image& image, const RectT<int>& rect)
    : m_width(std::max(rect.GetWidth(), 0)), m_height(std::max(rect.GetHeight(), 0)),
      m_bits((static_cast<std::size_t>(m_width) * m_height + 31) / 32, 0) {
  AddImage(image, rect);
}

void ImageBitMask::AddImage(const Image& source, const RectT<int>& rect) {
  // Compressed pixels (a BW1 mask's bits among them) are read decompressed.
  RefCounterPtr<const Image> decompressed;
  source.GetDecompressedImage(decompressed);
  const Image& image = *decompressed;
  // Only the part that lies inside both the image and the mask is read.
  const int right = std::min({rect.right, image.GetWidth(), rect.left + m_width});
  const int bottom = std::min({rect.bottom, image.GetHeight(), rect.top + m_height});
  const bool luminance = image.GetPixelType() == e_PixelType_Luminance;
  if (!image.GetPixels())
    return;
  for (int y = std::max(rect.top, 0); y < bottom; ++y) {
    for (int x = std::max(rect.left, 0); x < right; ++x) {
      const PointT<int> p(x, y);
      // Luminance images mark black pixels, others those that are opaque enough.
      const bool set =
          luminance ? image.GetPixels(p)[0] == 0 : image.GetPixelColor(p).a >= c_TransparencyTreshhold;
      if (set) {
        const std::size_t entry =
            static_cast<std::size_t>(x - rect.left) + static_cast<std::size_t>(m_width) * (y - rect.top);
        // With a width of 40, offset (3, 2) is entry 83: word 2, bit 19.
        m_bits[entry / 32] |= 1u << (entry % 32);
      }
    }
  }
}

bool ImageBitMask::IsMaskPixel(const PointT<int>& point) const {
  if (point.x < 0 || point.y < 0 || point.x >= m_width || point.y >= m_height)
    return false;
  const std::size_t entry = static_cast<std::size_t>(point.x) + static_cast<std::size_t>(m_width) * point.y;
  return (m_bits[entry / 32] >> (entry % 32)) & 1u;
}

} // namespace tsr
