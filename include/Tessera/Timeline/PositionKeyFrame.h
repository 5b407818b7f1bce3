/*
 * Animates a graphic's position as a point of two floats, with the value handling in the base
 * templates and the access to the graphic in Read and Write.
 */
#pragma once

#include <Tessera/Timeline/GraphicKeyFrame.h>

namespace tsr {

// The graphic's placement position.
class PositionKeyFrame : public GraphicKeyFrameT<PositionKeyFrame, PointT<float>> {
public:
  static constexpr e_KeyFrameType c_Type = e_KeyFrameType_Position;
  static constexpr const wchar_t* c_XmlKey = L"Position";

  explicit PositionKeyFrame(float frame, const PointT<float>& value = PointT<float>(0, 0))
      : GraphicKeyFrameT(frame, value) {}
  static PointT<float> Read(CapableGraphic& graphic);
  static void Write(CapableGraphic& graphic, const PointT<float>& value);
};

// Stops implicit instantiation in each including file; one source file has to instantiate the
// template explicitly.
extern template class TypedValueKeyFrameT<PositionKeyFrame, PointT<float>>;
extern template class GraphicKeyFrameT<PositionKeyFrame, PointT<float>>;

} // namespace tsr
