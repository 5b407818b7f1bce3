#pragma once

#include <string>

namespace DelveCore {

class Inventory;
class InventoryItem;

// Asked by the inventory panel when the player drops an item on another one.
class InventoryCombineController {
public:
  virtual bool OnCheckInventoryCombineAllowed() { return true; }
  // Inserts the item's name at the strip index.
  virtual void OnNewInventoryItem(Inventory& inventory, InventoryItem& item, int index);
  // Adds the item's name to the inventory's equipment.
  virtual void OnNewEquipmentItem(Inventory& inventory, InventoryItem& item);
  virtual void OnCombineFailed(const std::wstring& /*failTextId*/) {}

protected:
  ~InventoryCombineController() = default;
};

} // namespace DelveCore
