/*
 * Stores a key frame's single value in XML and reads it back, once for all key frame kinds. The
 * derived class supplies the key and the template argument the value's type.
 */
#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Timeline/AlphaKeyFrame.h>
#include <Tessera/Timeline/PositionKeyFrame.h>
#include <Tessera/Timeline/RotationKeyFrame.h>
#include <Tessera/Timeline/ScaleKeyFrame.h>
#include <Tessera/Timeline/SpeedKeyFrame.h>
#include <Tessera/Timeline/SpriteFrameKeyFrame.h>
#include <Tessera/Timeline/TypedValueKeyFrame.h>

namespace tsr {

template <class Derived, class T> void TypedValueKeyFrameT<Derived, T>::SaveValue(XmlNode& node) const {
  node.Set(Derived::c_XmlKey, this->m_value);
}

template <class Derived, class T> void TypedValueKeyFrameT<Derived, T>::LoadValue(const SettingsNode& node) {
  this->m_value = node.GetExisting<T>(Derived::c_XmlKey);
}

// The method bodies are visible only in this source, so a new key frame kind needs its own line
// here or its users will not link.
template class TypedValueKeyFrameT<SpeedKeyFrame, float>;
template class TypedValueKeyFrameT<SpriteFrameKeyFrame, int>;
template class TypedValueKeyFrameT<AlphaKeyFrame, float>;
template class TypedValueKeyFrameT<RotationKeyFrame, float>;
template class TypedValueKeyFrameT<PositionKeyFrame, PointT<float>>;
template class TypedValueKeyFrameT<ScaleKeyFrame, PointT<float>>;

} // namespace tsr
