#include <DelveCore/Location/LocGraphic.h>

namespace DelveCore {

void LocGraphic::ResetState() {
  Placement().SetTranslation(0, 0);
  SetRenderZOrder(e_RenderZOrder_Layer);
  SetRotationAngle(0);
  SetColor(tsr::Color::White(), tsr::e_EnvColorMode_Modulate);
  // Fully opaque: an object that exists after a reset or load is seen where it is hit.
  SetAlpha(1);
}

} // namespace DelveCore
