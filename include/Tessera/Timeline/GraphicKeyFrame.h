#pragma once

#include <Tessera/Timeline/ValueKeyFrame.h>

namespace tsr {

class CapableGraphic;

// A key frame of one property of a timeline sprite's graphic: taken from the
// graphic, set on it linearly between the neighbours, saved under one key.
// Derived names the type (c_Type) and the key (c_XmlKey), and reads (Read)
// and writes (Write) the property.
template <class Derived, class T> class GraphicKeyFrameT : public ValueKeyFrameT<T> {
public:
  GraphicKeyFrameT(float frame, const T& value) : ValueKeyFrameT<T>(frame, value) {}
  e_KeyFrameType GetType() const override { return Derived::c_Type; }
  RefCounterPtr<KeyFrame> Clone(float frame) const override { return new Derived(frame, this->m_value); }
  void SetValue(TimelineObject& object) override;
  using ValueKeyFrameT<T>::SetValue;
  void AnimateObject(float frame, const KeyFrame* prev, const KeyFrame* next,
                     TimelineObject& object) const override;
  void SaveValue(XmlNode& node) const override;
  void LoadValue(const SettingsNode& node) override;
};

} // namespace tsr
