/*
 * Keeps one bit mask per frame, cut from an image whose frames lie side by side, or a single mask
 * cut from one rectangle.
 */
#include <Tessera/Graphics/TextureMask.h>

namespace tsr {

// Frame widths are whole pixels: an image 100 wide with 3 frames gives masks starting at 0, 33 and
// 66, and column 99 belongs to none.
TextureMask::TextureMask(Image& image, unsigned int frames)
    : m_frameWidth(frames == 0 ? 0 : image.GetWidth() / static_cast<int>(frames)),
      m_frameHeight(image.GetHeight()) {
  for (unsigned i = 0; i < frames; ++i) {
    const int left = static_cast<int>(i) * m_frameWidth;
    m_masks.push_back(new ImageBitMask(image, RectT<int>(left, 0, left + m_frameWidth, m_frameHeight)));
  }
}

TextureMask::TextureMask(Image& image, const RectT<int>& rect)
    : m_frameWidth(rect.GetWidth()), m_frameHeight(rect.GetHeight()) {
  m_masks.push_back(new ImageBitMask(image, rect));
}

bool TextureMask::IsOpaque(unsigned int frame, const PointT<int>& point) const {
  if (frame >= m_masks.size())
    return false;
  return m_masks[frame]->IsMaskPixel(point);
}

} // namespace tsr
