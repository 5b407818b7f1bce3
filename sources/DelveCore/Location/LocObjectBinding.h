#pragma once

#include <DelveCore/Location/PositionBinding.h>
#include <DelveCore/Location/RectBinding.h>

namespace DelveCore {

class LocObject;
class Location;

// The pivot of a location object, moving with its parallax level; (0, 0)
// while the location has no screen.
class PositionBindingLocObject : public PositionBinding {
public:
  PositionBindingLocObject(Location& location, LocObject& object);
  ~PositionBindingLocObject() override;
  tsr::PointT<float> GetPositionBinding() const override;

private:
  tsr::RefCounterPtr<Location> m_location;
  tsr::RefCounterPtr<LocObject> m_object;
};

// The design rectangle of a location object; false while the location has no screen.
class RectBindingLocObject : public RectBinding {
public:
  RectBindingLocObject(Location& location, LocObject& object);
  ~RectBindingLocObject() override;
  bool GetRectBinding(tsr::RectT<float>& rect) const override;

private:
  tsr::RefCounterPtr<Location> m_location;
  tsr::RefCounterPtr<LocObject> m_object;
};

} // namespace DelveCore
