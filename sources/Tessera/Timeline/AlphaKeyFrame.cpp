/*
 * Reads and writes a graphic's alpha for GraphicKeyFrameT, which does the interpolation.
 */
#include <Tessera/Graphics/Graphic.h>
#include <Tessera/Timeline/AlphaKeyFrame.h>

namespace tsr {

float AlphaKeyFrame::Read(CapableGraphic& graphic) {
  return graphic.GetAlpha();
}

void AlphaKeyFrame::Write(CapableGraphic& graphic, const float& value) {
  graphic.SetAlpha(value);
}

} // namespace tsr
