#pragma once

#include <DelveCore/LocationScreen/ParallaxCoord.h>
#include <DelveCore/LocationScreen/ViewCenterAnimator.h>
#include <DelveCore/LocationScreen/ViewChangeSpeed.h>
#include <DelveCore/LocationScreen/ZoomAnimator.h>

#include <Tessera/Game/TScreen.h>
#include <Tessera/Graphics/WorldProjection.h>
#include <Tessera/Window/Window.h>

#include <vector>

namespace DelveCore {

// A screen over one projection per parallax level (three with parallax, one
// without) that scroll and zoom together, nearer levels moving farther.
// Level 0 is the back level.
class ParallaxScreen : public tsr::TScreen, public tsr::WindowEventSink {
public:
  ParallaxScreen(bool withParallax, tsr::GameContext& context, tsr::ProgressInfo progress,
                 const tsr::TScreenSettings& settings);
  ~ParallaxScreen() override;

  virtual void OnSmoothScrollBegin() {}
  virtual void OnSmoothScrollOver() {}
  virtual void OnSmoothZoomBegin() {}
  virtual void OnSmoothZoomOver() {}
  void OnWindowModeChanged(tsr::Window& window, int change) override;

  const tsr::WorldProjection& GetWorldProjection() const override;
  void CalcScene() override;

  bool IsScreenWithParallax() const { return m_withParallax; }
  int GetBackLevel() const { return 0; }
  int GetFrontLevel() const { return static_cast<int>(m_projections.size()) - 1; }
  // Levels outside the range count as the nearest one.
  tsr::WorldProjection& GetLevelProjection(int level) const;
  virtual tsr::CoordConv GetLevelCoordConv(int level) const;
  const ParallaxCoord& GetParallaxCoord() const { return m_coord; }

  // Immediate: true when any level's view moved. Otherwise a smooth scroll
  // starts (replacing a running one) and the result is true.
  bool SetViewCenter(int level, float x, e_ViewChangeSpeed speed, float customSpeed = 0.0f);
  // Keeps the world point of the level under the same window point.
  void SetZoom(float zoom, int level, const tsr::PointT<float>& worldPoint, e_ViewChangeSpeed speed,
               float customSpeed = 0.0f);
  bool IsScrollInProgress() const { return m_scroll.IsInProgress(); }
  bool IsZoomInProgress() const { return m_zoom.IsInProgress(); }
  float GetZoom() const { return m_coord.GetZoom(); }

  // For the animators.
  bool SetViewCenterImpl(int level, const tsr::PointT<float>& center);
  void SetZoomImpl(float zoom, int level, const tsr::PointT<float>& worldPoint,
                   const tsr::PointT<float>& windowPoint);
  // The zoom every level's view accepts nearest to the requested one.
  float ClampZoom(float zoom) const;

private:
  void SetProjections();

  bool m_withParallax;
  ParallaxCoord m_coord;
  std::vector<tsr::RefCounterPtr<tsr::WorldProjection>> m_projections;
  ViewCenterAnimator m_scroll;
  ZoomAnimator m_zoom;
};

} // namespace DelveCore
