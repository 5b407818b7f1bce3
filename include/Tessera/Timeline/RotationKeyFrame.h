/*
 * Animates a graphic's rotation as a single float, which the base templates interpolate and pass
 * to Write.
 */
#pragma once

#include <Tessera/Timeline/GraphicKeyFrame.h>

namespace tsr {

// The graphic's rotation angle.
class RotationKeyFrame : public GraphicKeyFrameT<RotationKeyFrame, float> {
public:
  static constexpr e_KeyFrameType c_Type = e_KeyFrameType_Rotation;
  // Differs from the class name; the value is saved under this text, so changing it cuts off
  // timelines already saved.
  static constexpr const wchar_t* c_XmlKey = L"RotationAngle";

  explicit RotationKeyFrame(float frame, const float& value = 0.0f) : GraphicKeyFrameT(frame, value) {}
  static float Read(CapableGraphic& graphic);
  static void Write(CapableGraphic& graphic, const float& value);
};

extern template class TypedValueKeyFrameT<RotationKeyFrame, float>;
extern template class GraphicKeyFrameT<RotationKeyFrame, float>;

} // namespace tsr
