#pragma once

#include <DelveCore/GameUI/InventoryCombineController.h>
#include <DelveCore/Location/PositionBinding.h>
#include <DelveCore/Location/TObjectBinding.h>

#include <Tessera/Game/Objects/TPanel.h>

#include <string>

namespace tsr {
class Screen;
}

namespace DelveCore {

class GameState;

// The inventory strip on the inventory board, toward whose centre found
// objects fly. Interim panel: it holds its panel, the combine controller and
// the combining of two held items; the strip itself is not drawn yet.
class InventoryPanel : public PositionBinding {
public:
  // "project/Screens/GameUI/Inventory/TPanel/InventoryUIPanel", disabled.
  InventoryPanel(GameState& state, tsr::Screen& screen);
  ~InventoryPanel() override;
  InventoryPanel(const InventoryPanel&) = delete;
  InventoryPanel& operator=(const InventoryPanel&) = delete;

  tsr::PointT<float> GetPositionBinding() const override { return m_centre->GetPositionBinding(); }
  tsr::TPanel& GetTPanel() const { return *m_panel; }

  // Null restores the panel's own controller, which allows every combination.
  void SetCombineController(InventoryCombineController* controller);
  InventoryCombineController& GetCombineController() const { return *m_controller; }
  // 0 refused by the controller, 1 combined, 2 the pair does not combine.
  int CombineItems(const std::wstring& dragged, const std::wstring& target);

  bool IsItemsAnimationOver() const { return true; }
  void EnsureVisibleGroup(const std::wstring& /*group*/) {}
  void CalcScene(float /*seconds*/) {}
  void RenderScene() {}

private:
  class DefaultController : public InventoryCombineController {};

  tsr::RefCounterPtr<GameState> m_state;
  tsr::RefCounterPtr<tsr::TPanel> m_panel;
  tsr::RefCounterPtr<PositionBindingTObject> m_centre;
  DefaultController m_defaultController;
  InventoryCombineController* m_controller = &m_defaultController;
};

} // namespace DelveCore
