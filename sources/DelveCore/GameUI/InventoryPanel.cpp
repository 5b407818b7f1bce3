#include <DelveCore/GameUI/InventoryPanel.h>

#include <DelveCore/Game/GameState.h>
#include <DelveCore/Game/Inventory.h>
#include <DelveCore/Game/InventoryItem.h>
#include <DelveCore/GameUI/GameUIPanels.h>

namespace DelveCore {

InventoryPanel::InventoryPanel(GameState& state, tsr::Screen& screen)
    : m_state(&state), m_panel(CreateGameUIPanel(screen, L"Inventory/TPanel/InventoryUIPanel")),
      m_centre(new PositionBindingTObject(*m_panel)) {
  m_panel->SetEnabled(false);
}

InventoryPanel::~InventoryPanel() = default;

void InventoryPanel::SetCombineController(InventoryCombineController* controller) {
  m_controller = controller ? controller : &m_defaultController;
}

int InventoryPanel::CombineItems(const std::wstring& dragged, const std::wstring& target) {
  Inventory* inventory = m_state->GetInventory();
  if (!inventory || !m_controller->OnCheckInventoryCombineAllowed())
    return 0;
  InventoryCombineResult result;
  if (!inventory->CombineItems(dragged, target, result) || !result.item) {
    m_controller->OnCombineFailed(result.failTextId);
    return 2;
  }
  if (result.item->IsEquipment())
    m_controller->OnNewEquipmentItem(*inventory, *result.item);
  else
    m_controller->OnNewInventoryItem(*inventory, *result.item, result.index);
  return 1;
}

} // namespace DelveCore
