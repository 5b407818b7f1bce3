#pragma once

#include <Tessera/Imaging/Image.h>
#include <Tessera/Imaging/ImageMask.h>

#include <cstdint>
#include <vector>

namespace tsr {

// Alpha at or above this counts as opaque.
constexpr int c_TransparencyTreshhold = 10;

// One bit per pixel of a rectangle of an image: black pixels of luminance
// images, opaque pixels of every other format.
class ImageBitMask : public ImageMask {
public:
  ImageBitMask(Image& image, const RectT<int>& rect);
  // Sets the bits of mask pixels of the rectangle (compressed images read
  // decompressed); never clears any.
  void AddImage(const Image& image, const RectT<int>& rect);
  bool IsMaskPixel(const PointT<int>& point) const override;

private:
  int32_t m_width;
  int32_t m_height;
  std::vector<uint32_t> m_bits;
};

} // namespace tsr
