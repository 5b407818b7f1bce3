#pragma once

#include <Tessera/Graphics/Point.h>

namespace DelveCore {

class LocObject;
class LocDrag;
class LocDrop;
class LocAnimationCase;
class LocPassage;

// What objects report to their location.
class LocObjectEventSink {
public:
  virtual void OnObjectFound(LocObject& /*object*/) {}
  virtual void OnObjectVanished(LocObject& /*object*/) {}
  virtual void OnDragObjectDropped(LocDrop& /*drop*/, LocDrag& /*drag*/) {}
  virtual void OnAnimationOver(LocAnimationCase& /*animationCase*/) {}
  virtual void OnPassageClicked(LocPassage& /*passage*/, const tsr::PointT<float>& /*worldPoint*/) {}
  virtual void OnPassageOpenChanged(LocPassage& /*passage*/) {}

protected:
  ~LocObjectEventSink() = default;
};

} // namespace DelveCore
