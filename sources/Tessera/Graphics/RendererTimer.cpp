/*
 * Adds up clock ticks while running and signals at the timeout, then counts again from zero: it
 * repeats, and any time past the timeout is dropped.
 */
#include <Tessera/Graphics/RendererTimer.h>

namespace tsr {

RendererTimer::RendererTimer(RendererClock& clock, float timeout) : m_clock(&clock), m_timeout(timeout) {
  m_clock->AddSink(*this);
}

RendererTimer::~RendererTimer() {
  m_clock->RemoveSink(*this);
}

void RendererTimer::Start() {
  m_running = true;
  m_elapsed = 0;
}

void RendererTimer::OnRendererClockTick(RendererClock& clock) {
  if (!m_running)
    return;
  m_elapsed += clock.GetTimeDelta();
  if (m_elapsed >= m_timeout) {
    m_elapsed = 0;
    Signal(&RendererTimerEventSink::OnRendererTimer, *this);
  }
}

} // namespace tsr
