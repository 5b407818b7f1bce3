#pragma once

#include <Tessera/Graphics/Point.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tsr {
class Image;
}

namespace DelveCore {

// One bit per pixel of an image: the opaque part of a puzzle piece.
class PieceMask : public virtual tsr::RefCounter {
public:
  // The black pixels of the mask image when it loads; else the pixels of
  // the source image with alpha above 10. Either name may be empty.
  PieceMask(const std::wstring& sourceImage, const std::wstring& maskImage);
  // From an image in memory: mask mode (black pixels) or source mode (alpha).
  PieceMask(const tsr::Image& image, bool maskMode);

  bool HitTest(const tsr::PointT<int>& p) const;
  tsr::PointT<int> GetMaskSize() const { return tsr::PointT<int>(m_width, m_height); }
  // Whether any pixel is set.
  bool HasSetPixel() const;

private:
  void Convert(const tsr::Image& image, bool maskMode);

  int m_width = 0;
  int m_height = 0;
  std::vector<uint32_t> m_bits;
};

} // namespace DelveCore
