/*
 * Reads and writes a graphic's rotation angle for GraphicKeyFrameT, which interpolates it as a
 * plain number.
 */
#include <Tessera/Graphics/Graphic.h>
#include <Tessera/Timeline/RotationKeyFrame.h>

namespace tsr {

float RotationKeyFrame::Read(CapableGraphic& graphic) {
  return graphic.GetRotationAngle();
}

void RotationKeyFrame::Write(CapableGraphic& graphic, const float& value) {
  graphic.SetRotationAngle(value);
}

} // namespace tsr
