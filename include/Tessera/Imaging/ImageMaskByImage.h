#pragma once

#include <Tessera/Imaging/Image.h>
#include <Tessera/Imaging/ImageMask.h>

namespace tsr {

// The black pixels of a BW1 or Luminance mask picture, read on every query.
class ImageMaskByImage : public ImageMask {
public:
  explicit ImageMaskByImage(Image& image) : m_image(&image) {}
  bool IsMaskPixel(const PointT<int>& point) const override;

private:
  bool IsMaskPixelBW1(const PointT<int>& point) const;
  bool IsMaskPixelL(const PointT<int>& point) const;

  RefCounterPtr<Image> m_image;
};

} // namespace tsr
