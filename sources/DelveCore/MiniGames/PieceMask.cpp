/*
 * Reduces an image to one bit per pixel, so that a hit on a puzzle piece can be tested without
 * keeping the image. Convert fills the bits row by row, and HitTest finds them with the same index
 * formula, so the two must change together.
 */
#include <DelveCore/MiniGames/PieceMask.h>

#include <Tessera/Data/ImageResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Imaging/Image.h>
#include <Tessera/Imaging/PixelType.h>

#include <algorithm>

namespace DelveCore {

PieceMask::PieceMask(const std::wstring& sourceImage, const std::wstring& maskImage) {
  tsr::ImageResourceLoader& loader = tsr::ResourceLoader::Instance().Image();
  if (!maskImage.empty()) {
    tsr::RefCounterPtr<tsr::Image> mask;
    bool missing = false;
    loader.LoadImage(tsr::ResourceLocator(maskImage), mask, &missing);
    // An image reported as missing is not used even if the pointer is set; the source image is
    // tried instead.
    if (mask && !missing) {
      Convert(*mask, true);
      return;
    }
  }
  if (!sourceImage.empty()) {
    tsr::RefCounterPtr<tsr::Image> source;
    loader.LoadImage(tsr::ResourceLocator(sourceImage), source);
    if (source)
      Convert(*source, false);
  }
}

PieceMask::PieceMask(const tsr::Image& image, bool maskMode) {
  Convert(image, maskMode);
}

void PieceMask::Convert(const tsr::Image& image, bool maskMode) {
  // Points at the caller's image, or at a decompressed copy when the pixels are packed.
  tsr::RefCounterPtr<const tsr::Image> pixels = &image;
  if (tsr::Image::IsCompressedPixelType(image.GetPixelType()))
    image.GetDecompressedImage(pixels);
  m_width = pixels->GetWidth();
  m_height = pixels->GetHeight();
  // Rounds up to whole 32-bit words: 10 by 5 pixels are 50 bits, and (50 + 31) / 32 gives 2 words.
  m_bits.assign((static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) + 31) / 32, 0);
  for (int y = 0; y < m_height; ++y) {
    for (int x = 0; x < m_width; ++x) {
      const tsr::Color c = pixels->GetPixelColor(tsr::PointT<int>(x, y));
      const bool set = maskMode ? (c.r == 0 && c.g == 0 && c.b == 0) : c.a > 10;
      if (set) {
        // At width 10 the pixel (3, 4) is bit 43, which is bit 11 of word 1.
        const std::size_t bit = static_cast<std::size_t>(x) + static_cast<std::size_t>(m_width) * y;
        m_bits[bit / 32] |= 1u << (bit % 32);
      }
    }
  }
}

bool PieceMask::HitTest(const tsr::PointT<int>& p) const {
  // A mask for which no image loaded has size 0 by 0, so every point misses.
  if (p.x < 0 || p.y < 0 || p.x >= m_width || p.y >= m_height)
    return false;
  const std::size_t bit = static_cast<std::size_t>(p.x) + static_cast<std::size_t>(m_width) * p.y;
  return (m_bits[bit / 32] >> (bit % 32)) & 1u;
}

bool PieceMask::HasSetPixel() const {
  // Only the bits of pixels are ever set.
  return std::any_of(m_bits.begin(), m_bits.end(), [](uint32_t word) { return word != 0; });
}

} // namespace DelveCore
