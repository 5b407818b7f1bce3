#pragma once

#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/RefCounter.h>

namespace tsr {

class RendererClock;

class RendererClockEventSink {
public:
  virtual void OnRendererClockTick(RendererClock& /*clock*/) {}

protected:
  ~RendererClockEventSink() = default;
};

// Frame time summed up per displayed frame; created by the renderer. The
// first frame after creation and after every pause is swallowed.
class RendererClock : public RefCounter, public EventSourceT<RendererClockEventSink> {
public:
  RendererClock() = default;
  ~RendererClock() override = default;

  float GetTime() const { return m_time; }
  float GetTimeDelta() const { return m_timeDelta; }

  // Calls nest.
  void PauseTime();
  void ResumeTime();
  bool IsTimePaused() const { return m_pauseCount > 0; }

  // After each displayed frame.
  void SetFrameTime(float dt);

private:
  float m_time = 0;
  float m_timeDelta = 0;
  int m_pauseCount = 0;
  bool m_skipNextFrame = true;
};

} // namespace tsr
