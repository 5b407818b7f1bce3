/*
 * Reads and writes the position in a graphic's placement for GraphicKeyFrameT, which does the
 * interpolation.
 */
#include <Tessera/Graphics/Graphic.h>
#include <Tessera/Timeline/PositionKeyFrame.h>

namespace tsr {

PointT<float> PositionKeyFrame::Read(CapableGraphic& graphic) {
  return graphic.Placement().GetPosition(false);
}

void PositionKeyFrame::Write(CapableGraphic& graphic, const PointT<float>& value) {
  graphic.Placement().SetPosition(value);
}

} // namespace tsr
