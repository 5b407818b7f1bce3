/*
 * Delays the final handover of an item by polling two animations in turn from CalcScene.
 * AddEquipment announces the item as arriving and Deliver adds it, while m_item and m_phase track
 * the single item in between.
 */
#include <DelveCore/GameUI/NewEquipmentEffect.h>

#include <DelveCore/Game/Equipment.h>
#include <DelveCore/Game/GameState.h>
#include <DelveCore/Game/Inventory.h>
#include <DelveCore/GameUI/GameUIScreen.h>
#include <DelveCore/GameUI/InventoryPanel.h>

namespace DelveCore {

NewEquipmentEffect::NewEquipmentEffect(GameUIScreen& screen, InventoryPanel& panel)
    : m_screen(screen), m_panel(panel) {
  if (Inventory* inventory = screen.GetGameState().GetInventory())
    m_equipment = &inventory->GetEquipment();
  if (m_equipment)
    m_equipment->AddSink(*this);
}

NewEquipmentEffect::~NewEquipmentEffect() {
  if (m_equipment)
    m_equipment->RemoveSink(*this);
}

void NewEquipmentEffect::OnEquipmentReset(Equipment& /*equipment*/) {
  m_item = nullptr;
  m_phase = 0;
}

void NewEquipmentEffect::AddEquipment(InventoryItem& item) {
  if (m_item)
    Deliver();
  m_item = &item;
  // The game state holds it at once; the effect only shows it.
  if (Inventory* inventory = m_screen.GetGameState().GetInventory())
    inventory->GetEquipment().AddArrivingItem(item.GetName());
}

void NewEquipmentEffect::CalcScene() {
  if (!m_item)
    return;
  // Once passed, this phase is not repeated, so strip movement that starts later no longer delays
  // the item. Both checks can pass in one call.
  if (m_phase == 0) {
    if (!m_panel.IsItemsAnimationOver())
      return;
    m_phase = 1;
  }
  if (m_screen.IsShowGameBoardAnimationOver())
    Deliver();
}

void NewEquipmentEffect::Deliver() {
  const tsr::RefCounterPtr<InventoryItem> item = m_item;
  // The members are cleared before AddItem, so a call back into this object finds nothing pending;
  // the local reference keeps the item alive meanwhile.
  m_item = nullptr;
  m_phase = 0;
  if (Inventory* inventory = m_screen.GetGameState().GetInventory())
    inventory->GetEquipment().AddItem(item->GetName());
}

} // namespace DelveCore
