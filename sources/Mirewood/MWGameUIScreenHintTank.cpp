// Where the interface screen meets its hint tank.
#include <Mirewood/MWGameUIScreen.h>

#include <Mirewood/HintTank.h>
#include <Mirewood/HintTankRectBinding.h>
#include <Mirewood/MWGameUIAnimation.h>

#include <DelveCore/Game/GameScreen.h>
#include <DelveCore/Game/GameState.h>
#include <DelveCore/Level/HOCollector.h>

#include <Tessera/Game/Objects/TPanel.h>

namespace Mirewood {

void MWGameUIScreen::CreateHintTank() {
  tsr::RefCounterPtr<tsr::TPanel> panel;
  GetObjects().GetExistingObject(L"HintTank", panel);
  m_hintTank = new HintTank(GetGameState(), *panel, GetRemark());
  if (auto* gameScreen = dynamic_cast<DelveCore::GameScreen*>(&GetLoopController()))
    m_hintTank->SetFadeShield(&gameScreen->GetFadeShield());
}

MWGameUIAnimatedObject* MWGameUIScreen::GetHintTankAnimation() const {
  return m_hintTank.Get();
}

tsr::TPanel* MWGameUIScreen::GetHintTankPanel() const {
  return &m_hintTank->GetPanel();
}

void MWGameUIScreen::HintTankSetHOTask(DelveCore::HOCollector* collector) {
  m_hintTank->SetHOTask(GetLocationScreen(), collector);
}

void MWGameUIScreen::CalcHintTank(float /*seconds*/) {
  m_hintTank->CalcScene();
  GetGameState().SetHintTankWaterLevel(m_hintTank->GetHintTankWaterLevel(), false);
}

void MWGameUIScreen::CopyHintTankWaterLevel() {
  m_hintTank->SetHintTankWaterLevel(GetGameState().GetHintTankWaterLevel());
}

bool MWGameUIScreen::LocateHintTank(tsr::RefCounterPtr<DelveCore::RectBinding>& binding) const {
  binding = new RectBindingHintTank(*m_hintTank);
  return true;
}

DelveCore::GameCheat* MWGameUIScreen::GetHintTankCheat() const {
  return m_hintTank.Get();
}

void MWGameUIScreen::SetHintTankEmpty() {
  m_hintTank->SetHintTankWaterLevel(0.0f);
}

DelveCore::HOCollector* MWGameUIScreen::GetHintTankTask() const {
  return m_hintTank->GetHOTask().Get();
}

} // namespace Mirewood
