/*
 * Moves the view centre towards a target x at constant speed. Start stores the goal and reports
 * the beginning; CalcScene takes one step per frame through SetViewCenterImpl, so the other levels
 * follow, and reports the end.
 */
#include <DelveCore/LocationScreen/ParallaxScreen.h>
#include <DelveCore/LocationScreen/ViewCenterAnimator.h>

#include <Tessera/Nucleus/DebugLog.h>

#include <cmath>

namespace DelveCore {

ViewCenterAnimator::ViewCenterAnimator(ParallaxScreen& screen)
    : ViewAnimator(screen, L"project/Effects/LocationAutoScroll", L"ScrollSpeed", 0.0f) {}

void ViewCenterAnimator::Start(int level, float targetX, e_ViewChangeSpeed speed, float customSpeed) {
  m_level = level;
  m_target = targetX;
  const float speedFront = m_speeds.Get(speed, customSpeed);
  const ParallaxCoord& coord = m_screen.GetParallaxCoord();
  const int front = m_screen.GetFrontLevel();
  const float frontRange = coord.GetScrollRange(front);
  // Speeds are meant for the front level. With ranges 2476 in front and 206 at the back, 1238
  // becomes 103 on the back level, so the front moves equally fast whichever level is named.
  m_speed = level == front || frontRange <= 0.0f ? speedFront
                                                 : coord.GetScrollRange(level) * speedFront / frontRange;
  m_inProgress = true;
  m_screen.OnSmoothScrollBegin();
  if (!(m_speed > 0.0f)) {
    // It would never arrive: go there now, and say so.
    tsr::LogStream(tsr::e_LogRecord_Warning)
        << L"Scroll speed " << speedFront << L" never arrives; the view moves at once." << std::endl;
    const tsr::PointT<float> center = m_screen.GetLevelProjection(level).GetWorldView().GetViewCenter();
    m_screen.SetViewCenterImpl(level, tsr::PointT<float>(targetX, center.y));
    // Cleared before the callback, so a scroll started from there is not cancelled.
    m_inProgress = false;
    m_screen.OnSmoothScrollOver();
  }
}

void ViewCenterAnimator::CalcScene(float dt) {
  if (!m_inProgress)
    return;
  const tsr::PointT<float> center = m_screen.GetLevelProjection(m_level).GetWorldView().GetViewCenter();
  // Multiplying by the direction lets one comparison serve both ways: from 310 to 300 with a step
  // of 20, x = 290 and -290 >= -300, so x lands on 300.
  const float direction = center.x < m_target ? 1.0f : -1.0f;
  float x = center.x;
  if (m_target * direction > center.x * direction) {
    x = center.x + dt * m_speed * direction;
    if (x * direction >= m_target * direction) {
      x = m_target;
      m_inProgress = false;
    }
  }
  m_screen.SetViewCenterImpl(m_level, tsr::PointT<float>(x, center.y));
  const float moved = m_screen.GetLevelProjection(m_level).GetWorldView().GetViewCenter().x - center.x;
  // The first condition keeps a frame with no time from ending the scroll. A scroll that starts at
  // its target also ends here.
  if (dt * m_speed > 0.00001f && std::fabs(moved) < 0.00001f)
    m_inProgress = false; // held at the world edge
  if (!m_inProgress)
    m_screen.OnSmoothScrollOver();
}

} // namespace DelveCore
