#pragma once

#include <DelveCore/LocationScreen/ViewAnimator.h>

#include <Tessera/Graphics/Point.h>

namespace DelveCore {

// The smooth zoom of a parallax screen around a fixed world point.
class ZoomAnimator : public ViewAnimator {
public:
  // Reads the speeds of "project/Effects/LocationZoom".
  explicit ZoomAnimator(ParallaxScreen& screen);

  // A speed that never arrives (1 or less) zooms at once and ends at once.
  void Start(float zoom, int level, const tsr::PointT<float>& worldPoint, e_ViewChangeSpeed speed,
             float customSpeed);
  void CalcScene(float dt);

private:
  tsr::PointT<float> m_worldPoint;
  tsr::PointT<float> m_windowPoint;
};

} // namespace DelveCore
