/*
 * Hit mask backed by a luminance image: a point is a hit where the pixel value is 0, and every
 * point outside the image is a miss.
 */
#include <Tessera/Game/Objects/TControlImageMask.h>

#include <Tessera/Nucleus/Exception.h>

namespace tsr::impl {

TControlImageMask::TControlImageMask(Image& image) : TControlImageMask(image, PointT<int>(0, 0)) {}

TControlImageMask::TControlImageMask(Image& image, const PointT<int>& position) : m_position(position) {
  SetImage(image);
}

void TControlImageMask::SetImage(Image& image) {
  RefCounterPtr<Image> plain;
  image.GetDecompressedImage(plain);
  if (!plain || plain->GetPixelType() != e_PixelType_Luminance)
    ExceptionStream() << L"Unsupported button mask pixel format. \"" << image.GetImageName() << L"\"."
                      << ExceptionEnd;
  // Assigned only after the format check, so a rejected image leaves the former mask in place.
  m_image = plain;
}

bool TControlImageMask::HitTest(int x, int y) const {
  const int localX = x - m_position.x;
  const int localY = y - m_position.y;
  const int width = m_image->GetWidth();
  if (localX < 0 || localX >= width || localY < 0 || localY >= m_image->GetHeight())
    return false;
  const uint8_t* pixels = m_image->GetPixels();
  // Rows follow each other without padding. With position (10, 5) and width 100, point (12, 6)
  // becomes local (2, 1) and reads index 2 + 1 * 100 = 102.
  return pixels && pixels[static_cast<size_t>(localX) + static_cast<size_t>(localY) * width] == 0;
}

} // namespace tsr::impl
