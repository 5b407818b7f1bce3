// Where the interface screen meets its hint tank. The hint tank is not part
// of this build yet: the screen runs without one and every use is a no-op.
#include <Mirewood/MWGameUIScreen.h>

namespace Mirewood {

void MWGameUIScreen::CreateHintTank() {}

tsr::TPanel* MWGameUIScreen::GetHintTankPanel() const {
  return nullptr;
}

MWGameUIAnimatedObject* MWGameUIScreen::GetHintTankAnimation() const {
  return nullptr;
}

void MWGameUIScreen::HintTankSetHOTask(DelveCore::HOCollector* /*collector*/) {}

void MWGameUIScreen::CalcHintTank(float /*seconds*/) {}

void MWGameUIScreen::CopyHintTankWaterLevel() {}

bool MWGameUIScreen::LocateHintTank(tsr::RefCounterPtr<DelveCore::RectBinding>& /*binding*/) const {
  return false;
}

DelveCore::GameCheat* MWGameUIScreen::GetHintTankCheat() const {
  return nullptr;
}

void MWGameUIScreen::SetHintTankEmpty() {}

DelveCore::HOCollector* MWGameUIScreen::GetHintTankTask() const {
  return nullptr;
}

} // namespace Mirewood
