#pragma once

#include <DelveCore/Location/PositionBinding.h>
#include <DelveCore/Location/TObjectBinding.h>

#include <Tessera/Game/Objects/TPanel.h>

namespace tsr {
class Screen;
}

namespace DelveCore {

class GameState;

// The equipment cells, toward whose centre new equipment flies. Interim
// panel: it holds its panel only; the cells are not drawn yet.
class EquipmentPanel : public PositionBinding {
public:
  // "project/Screens/GameUI/Equipment/TPanel/EquipmentUIPanel".
  EquipmentPanel(GameState& state, tsr::Screen& screen);
  ~EquipmentPanel() override;
  EquipmentPanel(const EquipmentPanel&) = delete;
  EquipmentPanel& operator=(const EquipmentPanel&) = delete;

  tsr::PointT<float> GetPositionBinding() const override { return m_centre->GetPositionBinding(); }
  tsr::TPanel& GetTPanel() const { return *m_panel; }
  void CalcScene(float /*seconds*/, bool /*storyRunning*/) {}

private:
  tsr::RefCounterPtr<GameState> m_state;
  tsr::RefCounterPtr<tsr::TPanel> m_panel;
  tsr::RefCounterPtr<PositionBindingTObject> m_centre;
};

} // namespace DelveCore
