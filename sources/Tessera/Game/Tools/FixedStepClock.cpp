/*
 * Installs itself in SystemInfo as a clock that advances by a fixed step per displayed frame, plus
 * any requested sleep.
 */
#include <Tessera/Game/Tools/FixedStepClock.h>

namespace tsr {

FixedStepClock::FixedStepClock(double frameStep) : m_step(frameStep) {
  SystemInfo::Replace(this);
}

FixedStepClock::~FixedStepClock() {
  Detach();
  SystemInfo::Replace(nullptr);
}

void FixedStepClock::Attach(Renderer& renderer) {
  Detach();
  m_renderer = &renderer;
  renderer.AddSink(*this);
}

void FixedStepClock::Detach() {
  if (m_renderer)
    m_renderer->RemoveSink(*this);
  m_renderer = nullptr;
}

// Returns at once. Each request is recorded, but only positive ones move the time.
void FixedStepClock::Sleep(double seconds) {
  m_sleeps.push_back(seconds);
  if (seconds > 0)
    m_time += seconds;
}

void FixedStepClock::OnBeforeDisplay(Renderer& /*renderer*/) {
  ++m_frames;
  m_time += m_step;
}

} // namespace tsr
