#pragma once

#include <DelveCore/Game/EquipmentEventSink.h>
#include <DelveCore/Game/InventoryItem.h>

#include <Tessera/Nucleus/RefCounter.h>

namespace DelveCore {

class Equipment;
class GameUIScreen;
class InventoryPanel;

// Holds back an equipment item made by combining until the inventory strip
// and the board have stopped moving, then adds it to the equipment. A reset
// or load of the equipment drops the item: it belonged to the game before.
class NewEquipmentEffect : public EquipmentEventSink {
public:
  NewEquipmentEffect(GameUIScreen& screen, InventoryPanel& panel);
  ~NewEquipmentEffect();
  NewEquipmentEffect(const NewEquipmentEffect&) = delete;
  NewEquipmentEffect& operator=(const NewEquipmentEffect&) = delete;

  // A pending item is delivered at once first.
  void AddEquipment(InventoryItem& item);
  void CalcScene();
  InventoryItem* GetPendingItem() const { return m_item.Get(); }

  void OnEquipmentReset(Equipment& equipment) override;

private:
  void Deliver();

  GameUIScreen& m_screen;
  InventoryPanel& m_panel;
  tsr::RefCounterPtr<Equipment> m_equipment;
  tsr::RefCounterPtr<InventoryItem> m_item;
  // 0 waiting for the strip, 1 for the board.
  int m_phase = 0;
};

} // namespace DelveCore
