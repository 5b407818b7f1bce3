/*
 * Adds timed progress to a transition: it climbs from 0 to 1 when opening and falls from 1 to 0
 * when closing.
 */
#include <Tessera/Game/ScreenTransitionImpl.h>

#include <algorithm>

namespace tsr {

ScreenTransitionImpl::ScreenTransitionImpl(Screen& screen, bool open, float duration)
    : ScreenTransition(screen, open), m_direction(open ? 1 : -1), m_duration(duration),
      m_progress(open ? 0.0f : 1.0f) {}

bool ScreenTransitionImpl::IsTransitionOver() const {
  if (m_duration <= 0.0f)
    return true;
  return IsOpenTransition() ? m_progress >= 1.0f : m_progress <= 0.0f;
}

void ScreenTransitionImpl::CalcScene() {
  if (!IsTransitionOver()) {
    // With a duration of 0.5 and a delta of 0.1, each frame moves the progress by 0.2. A zero
    // duration counts as over and never reaches this division.
    m_progress += static_cast<float>(m_direction) * GetClock().GetTimeDelta() / m_duration;
    m_progress = std::min(1.0f, std::max(0.0f, m_progress));
  }
  ScreenTransition::CalcScene();
}

float ScreenTransitionImpl::GetDrawProgress() const {
  if (m_duration <= 0.0f)
    return IsOpenTransition() ? 1.0f : 0.0f;
  return m_progress;
}

} // namespace tsr
