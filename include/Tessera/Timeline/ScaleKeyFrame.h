/*
 * Animates a graphic's scaling with a separate factor for each axis.
 */
#pragma once

#include <Tessera/Timeline/GraphicKeyFrame.h>

namespace tsr {

// The graphic's scaling.
class ScaleKeyFrame : public GraphicKeyFrameT<ScaleKeyFrame, PointT<float>> {
public:
  static constexpr e_KeyFrameType c_Type = e_KeyFrameType_Scale;
  static constexpr const wchar_t* c_XmlKey = L"Scale";

  // The default (1, 1) leaves the size unchanged. Between (1, 1) at frame 0 and (3, 1) at frame
  // 10, frame 5 gets (2, 1).
  explicit ScaleKeyFrame(float frame, const PointT<float>& value = PointT<float>(1, 1))
      : GraphicKeyFrameT(frame, value) {}
  static PointT<float> Read(CapableGraphic& graphic);
  static void Write(CapableGraphic& graphic, const PointT<float>& value);
};

extern template class TypedValueKeyFrameT<ScaleKeyFrame, PointT<float>>;
extern template class GraphicKeyFrameT<ScaleKeyFrame, PointT<float>>;

} // namespace tsr
