/*
 * Uses an image as a mask in which zero pixels count as set. Points outside the image and other
 * pixel types are never set.
 */
#include <Tessera/Imaging/ImageMaskByImage.h>

namespace tsr {

bool ImageMaskByImage::IsMaskPixel(const PointT<int>& point) const {
  if (point.x < 0 || point.y < 0 || point.x >= m_image->GetWidth() || point.y >= m_image->GetHeight())
    return false;
  switch (m_image->GetPixelType()) {
  case e_PixelType_BW1:
    return IsMaskPixelBW1(point);
  case e_PixelType_Luminance:
    return IsMaskPixelL(point);
  default:
    return false;
  }
}

// Rows are padded to whole bytes, with the leftmost pixel in the top bit. At width 10, point (9,
// 1) tests 0x40 in byte 1 * 2 + 1 = 3.
bool ImageMaskByImage::IsMaskPixelBW1(const PointT<int>& point) const {
  const std::size_t index = static_cast<std::size_t>(point.y) * ((m_image->GetWidth() + 7) / 8) + point.x / 8;
  if (index >= m_image->GetPixelsBufferSize())
    return false;
  return (m_image->GetPixels()[index] & (0x80 >> (point.x % 8))) == 0;
}

bool ImageMaskByImage::IsMaskPixelL(const PointT<int>& point) const {
  const std::size_t index = static_cast<std::size_t>(point.y) * m_image->GetWidth() + point.x;
  if (index >= m_image->GetPixelsBufferSize())
    return false;
  return m_image->GetPixels()[index] == 0;
}

} // namespace tsr
