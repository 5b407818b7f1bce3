/*
 * Keeps the latest pair of acceleration samples and hands each new pair to the registered sinks.
 * FireAccelerate is the entry point: it stores the data, then signals, so polling and event-driven
 * readers share one state.
 */
#pragma once

#include <Tessera/Nucleus/EventSource.h>

namespace tsr {

// Two samples of x, y, z.
class AccelerationData {
public:
  AccelerationData(float x1, float y1, float z1, float x2, float y2, float z2)
      : m_values{x1, y1, z1, x2, y2, z2} {}
  // The six floats lie as x1, y1, z1, x2, y2, z2, so the second sample starts at index 3. Built
  // from (1, 2, 3, 4, 5, 6), GetX(true) gives 4.
  float GetX(bool second) const { return m_values[second ? 3 : 0]; }
  float GetY(bool second) const { return m_values[second ? 4 : 1]; }
  float GetZ(bool second) const { return m_values[second ? 5 : 2]; }

private:
  float m_values[6];
};

class AccelerometerInput;

class AccelerometerInputEventSink {
public:
  virtual void OnAccelerate(AccelerometerInput& /*input*/, const AccelerationData& /*data*/) {}

protected:
  ~AccelerometerInputEventSink() = default;
};

// Acceleration samples; no device feeds it on the desktop.
class AccelerometerInput {
public:
  AccelerometerInput() = default;
  virtual ~AccelerometerInput() = default;
  AccelerometerInput(const AccelerometerInput&) = delete;
  AccelerometerInput& operator=(const AccelerometerInput&) = delete;

  virtual void SetUpdateInterval(double /*seconds*/) {}
  virtual double GetUpdateInterval() const { return 1.0; }

  EventSourceT<AccelerometerInputEventSink>& GetEventSource() { return m_eventSource; }
  const AccelerationData& GetCurrentAcceleration() const { return m_current; }
  void FireAccelerate(const AccelerationData& data) {
    // Stored before signalling, so a sink that calls GetCurrentAcceleration sees the pair it is
    // being told about. Sinks receive a reference to this member and must copy it to keep the
    // values past the next call.
    m_current = data;
    m_eventSource.Signal(&AccelerometerInputEventSink::OnAccelerate, *this, m_current);
  }

private:
  EventSourceT<AccelerometerInputEventSink> m_eventSource;
  // Until the first FireAccelerate, both samples read x 0, y 0, z 1.
  AccelerationData m_current{0, 0, 1, 0, 0, 1};
};

} // namespace tsr
