#pragma once

#include <string>
#include <utility>

namespace DelveCore {

class Inventory;
class InventoryItem;

// Listeners of the inventory strip.
class InventoryEventSink {
public:
  virtual void OnInventoryReset(Inventory& /*inventory*/) {}
  virtual void OnInventoryItemAdded(Inventory& /*inventory*/, const InventoryItem& /*item*/) {}
  virtual void OnInventoryItemRemoved(Inventory& /*inventory*/, const std::wstring& /*name*/) {}
  // The two names in the order given.
  virtual void OnInventoryFailCombine(Inventory& /*inventory*/,
                                      const std::pair<std::wstring, std::wstring>& /*names*/) {}

protected:
  ~InventoryEventSink() = default;
};

} // namespace DelveCore
