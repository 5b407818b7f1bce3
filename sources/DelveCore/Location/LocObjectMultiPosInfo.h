#pragma once

#include <Tessera/Graphics/Point.h>
#include <Tessera/Graphics/Rect.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <vector>

namespace DelveCore {

class LocAttributeList;
class LocLayer;
class LocObject;

// Questions about the positions of any object; the index -1 stands for the
// object as a whole.
class LocObjectMultiPosInfo {
public:
  explicit LocObjectMultiPosInfo(const LocObject& object);

  // -1 for an object with one position only.
  long GetSelectedMultiPosition() const;
  LocLayer* GetReferenceLayer(long index) const;
  // The position's attributes, or the object's own designer attributes.
  const LocAttributeList& Attributes(long index) const;
  tsr::RectT<float> GetPosition(long index) const;
  // The "pivot" attribute, else the centre of the position.
  tsr::PointT<float> GetPivot(long index) const;
  void GetAllLayers(std::vector<tsr::RefCounterPtr<LocLayer>>& layers) const;

private:
  // The layer of position index of a multi-position object, else null.
  LocLayer* PositionLayer(long index) const;

  tsr::RefCounterPtr<const LocObject> m_object;
};

} // namespace DelveCore
