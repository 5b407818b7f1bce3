/*
 * Default handling of a combined item: it goes by name into the inventory strip or the equipment,
 * unless a controller overrides the method, as GameUIScreen does for equipment.
 */
#include <DelveCore/GameUI/InventoryCombineController.h>

#include <DelveCore/Game/Equipment.h>
#include <DelveCore/Game/Inventory.h>
#include <DelveCore/Game/InventoryItem.h>

namespace DelveCore {

void InventoryCombineController::OnNewInventoryItem(Inventory& inventory, InventoryItem& item, int index) {
  inventory.InsertItem(item.GetName(), index);
}

void InventoryCombineController::OnNewEquipmentItem(Inventory& inventory, InventoryItem& item) {
  inventory.GetEquipment().AddItem(item.GetName());
}

} // namespace DelveCore
