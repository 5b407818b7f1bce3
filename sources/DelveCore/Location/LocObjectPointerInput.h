#pragma once

#include <DelveCore/Location/AnimationStartCondition.h>

#include <Tessera/Graphics/Point.h>

#include <string>

namespace DelveCore {

class LocPortal;

// What the location's pointer input asks of drag objects, passages, portals
// and animations beyond the hit test; each kind answers for itself.
class LocObjectPointerInput {
public:
  // Drag objects: whether a press picks the object up now.
  virtual bool CanBeTaken() { return false; }
  // Passages: a click at a point in the passage's level coordinates.
  virtual void ClickPassage(const tsr::PointT<float>& /*point*/) {}
  // Portals: the portal itself.
  virtual LocPortal* GetPortal() { return nullptr; }
  // Animations: starts the cases that the condition and the object's script name concern.
  virtual void StartAnimations(e_AnimationStartCondition /*condition*/, const std::wstring& /*objectName*/) {}

protected:
  ~LocObjectPointerInput() = default;
};

} // namespace DelveCore
