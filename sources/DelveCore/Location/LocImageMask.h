#pragma once

#include <Tessera/Graphics/Point.h>
#include <Tessera/Graphics/Rect.h>
#include <Tessera/Imaging/ImageMask.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <vector>

namespace DelveCore {

class LocLayer;

// The pixel hit area of an object: a mask picture, or the opaque pixels of
// its pictures, in level coordinates.
class LocImageMask : public tsr::RefCounter {
public:
  LocImageMask(const LocLayer& layer, const LocLayer* extraMask);

  // Ignored once a mask picture was loaded.
  void AddImage(const LocLayer& layer, tsr::ImageMask& mask);
  void LoadMask(const LocLayer& layer, const std::wstring& source);
  // A mask pixel within the touch-area square around p.
  bool HitTest(const tsr::PointT<float>& p) const;
  // The mask pixel under p.
  bool HitTestExact(const tsr::PointT<float>& p) const;
  tsr::RectT<float> GetPosition() const;
  int GetTouchArea() const { return m_touchArea; }
  bool IsLoadedFromImage() const { return m_loadedFromImage; }

private:
  float m_originX = 0;
  float m_originY = 0;
  int m_width = 0;
  int m_height = 0;
  bool m_loadedFromImage = false;
  int m_touchArea = 1;
  std::vector<tsr::RectT<int>> m_rects;
  std::vector<tsr::RefCounterPtr<tsr::ImageMask>> m_masks;
};

} // namespace DelveCore
