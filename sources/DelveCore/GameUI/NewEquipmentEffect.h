#pragma once

#include <DelveCore/Game/InventoryItem.h>

#include <Tessera/Nucleus/RefCounter.h>

namespace DelveCore {

class GameUIScreen;
class InventoryPanel;

// Holds back an equipment item made by combining until the inventory strip
// and the board have stopped moving, then adds it to the equipment.
class NewEquipmentEffect {
public:
  NewEquipmentEffect(GameUIScreen& screen, InventoryPanel& panel) : m_screen(screen), m_panel(panel) {}
  NewEquipmentEffect(const NewEquipmentEffect&) = delete;
  NewEquipmentEffect& operator=(const NewEquipmentEffect&) = delete;

  // A pending item is delivered at once first.
  void AddEquipment(InventoryItem& item);
  void CalcScene();
  InventoryItem* GetPendingItem() const { return m_item.Get(); }

private:
  void Deliver();

  GameUIScreen& m_screen;
  InventoryPanel& m_panel;
  tsr::RefCounterPtr<InventoryItem> m_item;
  // 0 waiting for the strip, 1 for the board.
  int m_phase = 0;
};

} // namespace DelveCore
