/*
 * Reads and writes a graphic's scaling for GraphicKeyFrameT, handing x and y over separately.
 */
#include <Tessera/Graphics/Graphic.h>
#include <Tessera/Timeline/ScaleKeyFrame.h>

namespace tsr {

PointT<float> ScaleKeyFrame::Read(CapableGraphic& graphic) {
  return graphic.GetScaling();
}

void ScaleKeyFrame::Write(CapableGraphic& graphic, const PointT<float>& value) {
  graphic.SetScaling(value.x, value.y);
}

} // namespace tsr
