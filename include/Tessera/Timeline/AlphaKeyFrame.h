/*
 * Animates a graphic's alpha as a float key frame, where the base templates hold and clone the
 * value and reach the graphic through the static Read and Write.
 */
#pragma once

#include <Tessera/Timeline/GraphicKeyFrame.h>

namespace tsr {

// The graphic's alpha.
class AlphaKeyFrame : public GraphicKeyFrameT<AlphaKeyFrame, float> {
public:
  static constexpr e_KeyFrameType c_Type = e_KeyFrameType_Alpha;
  static constexpr const wchar_t* c_XmlKey = L"Alpha";

  // Clone in the base passes a frame and a value, in this order.
  explicit AlphaKeyFrame(float frame, const float& value = 1.0f) : GraphicKeyFrameT(frame, value) {}
  static float Read(CapableGraphic& graphic);
  static void Write(CapableGraphic& graphic, const float& value);
};

extern template class TypedValueKeyFrameT<AlphaKeyFrame, float>;
extern template class GraphicKeyFrameT<AlphaKeyFrame, float>;

} // namespace tsr
