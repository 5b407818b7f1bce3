#pragma once

#include <DelveCore/LocationScreen/ViewChangeSpeed.h>

#include <Tessera/Graphics/Point.h>

namespace DelveCore {

class ParallaxScreen;

// The smooth zoom of a parallax screen around a fixed world point.
class ZoomAnimator {
public:
  // Reads the speeds of "project/Effects/LocationZoom".
  explicit ZoomAnimator(ParallaxScreen& screen);

  // A speed that never arrives (1 or less) zooms at once and ends at once.
  void Start(float zoom, int level, const tsr::PointT<float>& worldPoint, e_ViewChangeSpeed speed,
             float customSpeed);
  void Cancel() { m_inProgress = false; }
  void CalcScene(float dt);
  bool IsInProgress() const { return m_inProgress; }

private:
  ParallaxScreen& m_screen;
  bool m_inProgress = false;
  float m_target = 1.0f;
  int m_level = 0;
  tsr::PointT<float> m_worldPoint;
  tsr::PointT<float> m_windowPoint;
  ViewChangeSpeeds m_speeds;
  float m_speed = 1.0f;
};

} // namespace DelveCore
