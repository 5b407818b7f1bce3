#pragma once

#include <Tessera/Graphics/Point.h>
#include <Tessera/Nucleus/EventSource.h>

namespace tsr {

class TimelineMovableObject;

class TimelineMovableObjectEventSink {
public:
  virtual void OnMovableObjectPositionChanged(TimelineMovableObject& /*object*/) {}

protected:
  ~TimelineMovableObjectEventSink() = default;
};

// A timeline object that an editing tool can drag with the mouse.
class TimelineMovableObject : public EventSourceT<TimelineMovableObjectEventSink> {
public:
  virtual void EnableMouseMoving(bool enable) = 0;
  // distance: window pixels from the mouse to the object's centre; position: where a drag starts.
  virtual bool MouseHitTest(PointT<int> mouse, int& distance, PointT<float>& position) const = 0;
  virtual void MouseMove(const PointT<float>& startPosition, const PointT<int>& startMouse,
                         const PointT<int>& mouse) = 0;
  virtual void OnMovableObjectPositionChanged() {
    Signal(&TimelineMovableObjectEventSink::OnMovableObjectPositionChanged, *this);
  }

protected:
  ~TimelineMovableObject() = default;
};

} // namespace tsr
