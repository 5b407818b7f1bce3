#pragma once

#include <Tessera/Imaging/Image.h>
#include <Tessera/Imaging/ImageBitMask.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <vector>

namespace tsr {

// One bit per pixel of each frame of a texture's source image, for pixel hit
// tests. Coordinates are pixels of the frame's untrimmed rectangle.
class TextureMask : public RefCounter {
public:
  // frames >= 1 equally wide frames; columns beyond frames * width belong to none.
  TextureMask(Image& image, unsigned int frames);
  TextureMask(Image& image, const RectT<int>& rect);
  ~TextureMask() override = default;

  bool IsOpaque(unsigned int frame, const PointT<int>& point) const;
  // The mask of one frame; null beyond the last.
  ImageMask* GetImageMask(unsigned int frame) const {
    return frame < m_masks.size() ? m_masks[frame].Get() : nullptr;
  }
  int GetFrameWidth() const { return m_frameWidth; }
  int GetFrameHeight() const { return m_frameHeight; }
  unsigned int GetMaskCount() const { return static_cast<unsigned int>(m_masks.size()); }

private:
  int m_frameWidth;
  int m_frameHeight;
  std::vector<RefCounterPtr<ImageBitMask>> m_masks;
};

} // namespace tsr
