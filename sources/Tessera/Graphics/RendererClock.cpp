/*
 * Advances pausable time and signals a tick per counted frame; pauses nest, and the first frame
 * after the last resume is skipped.
 */
#include <Tessera/Graphics/RendererClock.h>

namespace tsr {

void RendererClock::PauseTime() {
  ++m_pauseCount;
  m_timeDelta = 0;
  m_skipNextFrame = true;
}

void RendererClock::ResumeTime() {
  if (m_pauseCount > 0)
    --m_pauseCount;
}

void RendererClock::SetFrameTime(float dt) {
  if (m_pauseCount != 0)
    return;
  if (m_skipNextFrame) {
    m_skipNextFrame = false;
    return;
  }
  m_timeDelta = dt;
  m_time += dt;
  Signal(&RendererClockEventSink::OnRendererClockTick, *this);
}

} // namespace tsr
