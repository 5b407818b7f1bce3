#pragma once

#include <Tessera/Graphics/RendererClock.h>

namespace tsr {

class RendererTimer;

class RendererTimerEventSink {
public:
  virtual void OnRendererTimer(RendererTimer& /*timer*/) {}

protected:
  ~RendererTimerEventSink() = default;
};

// Fires whenever the timeout has passed on its clock; at most once a tick.
class RendererTimer : public RefCounter,
                      public EventSourceT<RendererTimerEventSink>,
                      private RendererClockEventSink {
public:
  RendererTimer(RendererClock& clock, float timeout);
  ~RendererTimer() override;
  RendererTimer(const RendererTimer&) = delete;
  RendererTimer& operator=(const RendererTimer&) = delete;

  void Start();
  // Elapsed time keeps its value.
  void Stop() { m_running = false; }
  bool IsRunning() const { return m_running; }
  void SetTimeout(float timeout) { m_timeout = timeout; }
  float GetTimeout() const { return m_timeout; }

private:
  void OnRendererClockTick(RendererClock& clock) override;

  RefCounterPtr<RendererClock> m_clock;
  float m_timeout;
  float m_elapsed = 0;
  bool m_running = false;
};

} // namespace tsr
