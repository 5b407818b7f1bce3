#pragma once

#include <Tessera/Timeline/ValueKeyFrame.h>

namespace tsr {

// A value key frame of one kind, its value saved under one key. Derived names
// the type (c_Type) and the key (c_XmlKey), and is made from a frame and a value.
template <class Derived, class T> class TypedValueKeyFrameT : public ValueKeyFrameT<T> {
public:
  TypedValueKeyFrameT(float frame, const T& value) : ValueKeyFrameT<T>(frame, value) {}
  e_KeyFrameType GetType() const override { return Derived::c_Type; }
  RefCounterPtr<KeyFrame> Clone(float frame) const override { return new Derived(frame, this->m_value); }
  void SaveValue(XmlNode& node) const override;
  void LoadValue(const SettingsNode& node) override;
};

} // namespace tsr
