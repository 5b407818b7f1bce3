#pragma once

#include <string>

namespace DelveCore {

class Equipment;
class InventoryItem;

enum e_EquipmentBlock {
  // The item may not be switched on.
  e_EquipmentBlock_Activate = 0,
  // The item may not be switched off.
  e_EquipmentBlock_Deactivate = 1,
};

// Listeners of the equipment.
class EquipmentEventSink {
public:
  // A switch on or off, announced twice; any listener may cancel it. During
  // both phases IsItemActive still gives the old state.
  struct ActiveChangingEvent {
    std::wstring itemName;
    bool secondPhase = false;
    bool cancel = false;
  };

  virtual void OnEquipmentReset(Equipment& /*equipment*/) {}
  virtual void OnEquipmentItemAdded(Equipment& /*equipment*/, const InventoryItem& /*item*/) {}
  virtual void OnEquipmentItemRemoved(Equipment& /*equipment*/, const std::wstring& /*name*/) {}
  virtual void OnEquipmentItemActiveChanging(Equipment& /*equipment*/, ActiveChangingEvent* /*event*/) {}
  virtual void OnEquipmentItemActiveChanged(Equipment& /*equipment*/, const std::wstring& /*name*/) {}

protected:
  ~EquipmentEventSink() = default;
};

} // namespace DelveCore
