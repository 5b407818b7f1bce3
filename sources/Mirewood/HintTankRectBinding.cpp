/*
 * Reports the window rectangle of the tank's front button, read afresh on each call.
 */
#include <Mirewood/HintTankRectBinding.h>

#include <Mirewood/HintTank.h>

#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Screen.h>

namespace Mirewood {

RectBindingHintTank::RectBindingHintTank(HintTank& tank) : m_tank(&tank) {}

RectBindingHintTank::~RectBindingHintTank() = default;

bool RectBindingHintTank::GetRectBinding(tsr::RectT<float>& rect) const {
  const tsr::TButton& button = m_tank->GetFrontButton();
  // The load fade caps alpha at exactly 1, so the comparison is exact; on false, rect is left as
  // it was.
  if (button.GetAlpha() != 1.0f)
    return false;
  rect = button.GetScreen().GetCoordConv().WorldToWindowFloat(button.GetPlacementRect(true));
  return true;
}

} // namespace Mirewood
