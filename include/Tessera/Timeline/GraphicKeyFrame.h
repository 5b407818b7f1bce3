#pragma once

#include <Tessera/Timeline/TypedValueKeyFrame.h>

namespace tsr {

class CapableGraphic;

// A key frame of one property of a timeline sprite's graphic: taken from the
// graphic and set on it linearly between the neighbours. Derived reads (Read)
// and writes (Write) the property.
template <class Derived, class T> class GraphicKeyFrameT : public TypedValueKeyFrameT<Derived, T> {
public:
  GraphicKeyFrameT(float frame, const T& value) : TypedValueKeyFrameT<Derived, T>(frame, value) {}
  void SetValue(TimelineObject& object) override;
  using ValueKeyFrameT<T>::SetValue;
  void AnimateObject(float frame, const KeyFrame* prev, const KeyFrame* next,
                     TimelineObject& object) const override;
};

} // namespace tsr
