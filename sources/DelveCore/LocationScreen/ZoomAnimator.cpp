/*
 * Changes the zoom by a constant factor per second, which looks even at any scale. Start fixes the
 * goal and the anchor, and CalcScene applies each step through SetZoomImpl until the goal is
 * reached.
 */
#include <DelveCore/LocationScreen/ParallaxScreen.h>
#include <DelveCore/LocationScreen/ZoomAnimator.h>

#include <Tessera/Nucleus/DebugLog.h>

#include <cmath>

namespace DelveCore {

ZoomAnimator::ZoomAnimator(ParallaxScreen& screen)
    : ViewAnimator(screen, L"project/Effects/LocationZoom", L"ZoomSpeed", 1.0f) {}

void ZoomAnimator::Start(float zoom, int level, const tsr::PointT<float>& worldPoint, e_ViewChangeSpeed speed,
                         float customSpeed) {
  m_target = zoom;
  m_level = level;
  m_worldPoint = worldPoint;
  // Taken once at the start, so rounding in the steps cannot make the anchor drift.
  m_windowPoint = m_screen.GetLevelCoordConv(level).WorldToWindowFloat(worldPoint);
  m_speed = m_speeds.Get(speed, customSpeed);
  m_inProgress = true;
  m_screen.OnSmoothZoomBegin();
  if (!(m_speed > 1.0f)) {
    // A factor of 1 or less per second never reaches a greater zoom.
    tsr::LogStream(tsr::e_LogRecord_Warning)
        << L"Zoom speed " << m_speed << L" never arrives; the zoom changes at once." << std::endl;
    m_screen.SetZoomImpl(m_target, m_level, m_worldPoint, m_windowPoint);
    m_inProgress = false;
    m_screen.OnSmoothZoomOver();
  }
}

void ZoomAnimator::CalcScene(float dt) {
  if (!m_inProgress)
    return;
  const float current = m_screen.GetZoom();
  const float direction = m_target > current ? 1.0f : -1.0f;
  // Speed 2 for 0.5 s multiplies by about 1.41 when zooming in and divides by it when zooming out.
  float zoom = current * std::pow(m_speed, direction * dt);
  // A goal equal to the current zoom counts as downward and is met in the first step.
  if (direction * zoom >= direction * m_target) {
    zoom = m_target;
    m_inProgress = false;
  }
  m_screen.SetZoomImpl(zoom, m_level, m_worldPoint, m_windowPoint);
  if (!m_inProgress)
    m_screen.OnSmoothZoomOver();
}

} // namespace DelveCore
