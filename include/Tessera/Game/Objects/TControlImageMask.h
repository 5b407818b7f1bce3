#pragma once

#include <Tessera/Game/Objects/TControlMask.h>
#include <Tessera/Graphics/Point.h>
#include <Tessera/Imaging/Image.h>

namespace tsr::impl {

// A one-byte-per-pixel picture placed at a local offset: black pixels hit.
class TControlImageMask : public TControlMask {
public:
  explicit TControlImageMask(Image& image);
  TControlImageMask(Image& image, const PointT<int>& position);

  // Throws unless the uncompressed image is Luminance; the old image stays
  // then.
  void SetImage(Image& image);
  const Image& GetImage() const { return *m_image; }
  const PointT<int>& GetPosition() const { return m_position; }

  int GetWidth() const override { return m_image->GetWidth(); }
  int GetHeight() const override { return m_image->GetHeight(); }
  bool HitTest(int x, int y) const override;
  RectT<int> GetHitBounds() const override {
    return RectT<int>(m_position.x, m_position.y, m_position.x + GetWidth(), m_position.y + GetHeight());
  }

private:
  RefCounterPtr<Image> m_image;
  PointT<int> m_position;
};

} // namespace tsr::impl
