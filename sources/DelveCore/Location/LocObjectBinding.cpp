/*
 * Converts an object's pivot or design rectangle to window coordinates each time it is asked,
 * using the coordinates of the object's parallax level. Nothing is cached, so the result follows
 * the screen. Both bindings hold the location and the object through counted pointers.
 */
#include <DelveCore/Location/LocObjectBinding.h>

#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/Location.h>

namespace DelveCore {

PositionBindingLocObject::PositionBindingLocObject(Location& location, LocObject& object)
    : m_location(&location), m_object(&object) {}

PositionBindingLocObject::~PositionBindingLocObject() = default;

tsr::PointT<float> PositionBindingLocObject::GetPositionBinding() const {
  const LocationInfoScreen* screen = m_location->GetScreen();
  // A point has no way to report failure, so the origin is returned.
  if (!screen)
    return tsr::PointT<float>(0, 0);
  return screen->GetLevelCoordConv(m_object->Design().GetParallaxLevel())
      .WorldToWindowFloat(m_object->Settings().GetPivot());
}

RectBindingLocObject::RectBindingLocObject(Location& location, LocObject& object)
    : m_location(&location), m_object(&object) {}

RectBindingLocObject::~RectBindingLocObject() = default;

bool RectBindingLocObject::GetRectBinding(tsr::RectT<float>& rect) const {
  const LocationInfoScreen* screen = m_location->GetScreen();
  // The caller's rectangle stays untouched on false.
  if (!screen)
    return false;
  rect = screen->GetLevelCoordConv(m_object->Design().GetParallaxLevel())
             .WorldToWindowFloat(m_object->Design().GetPosition());
  return true;
}

} // namespace DelveCore
