#include <DelveCore/Location/LocGraphic.h>

namespace DelveCore {

void LocGraphic::ResetState() {
  Placement().SetTranslation(0, 0);
  SetRenderZOrder(e_RenderZOrder_Layer);
  SetRotationAngle(0);
  SetColor(tsr::Color::White(), tsr::e_EnvColorMode_Modulate);
}

} // namespace DelveCore
