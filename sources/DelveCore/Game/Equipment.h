#pragma once

#include <DelveCore/Game/EquipmentEventSink.h>
#include <DelveCore/Game/InventoryItem.h>

#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tsr {
class SettingsNode;
class XmlNode;
} // namespace tsr

namespace DelveCore {

class InventoryComposer;

// The equipment items the player holds beside the inventory strip, which of
// them are switched on, and the blocks scripts set on them. Switching is
// negotiated with the listeners in two phases.
class Equipment : public tsr::RefCounter, public tsr::EventSourceT<EquipmentEventSink> {
public:
  // Holds the permanent items from the start.
  explicit Equipment(const InventoryComposer& composer);
  Equipment(const Equipment&) = delete;
  Equipment& operator=(const Equipment&) = delete;

  const std::vector<std::wstring>& GetItems() const { return m_items; }
  const std::vector<std::wstring>& GetActiveItems() const { return m_activeItems; }
  bool IsItemInEqipment(const std::wstring& name) const;
  bool IsItemActive(const std::wstring& name) const;
  tsr::RefCounterPtr<InventoryItem> FindItem(const std::wstring& name) const;

  // Only defined equipment items not yet held; the item starts switched off.
  bool AddItem(const std::wstring& name);
  // An item made by a combination that the interface has yet to show: it is
  // saved as held from now on, and AddItem later makes it held here too.
  void AddArrivingItem(const std::wstring& name);
  // The former index, -1 when not held.
  int RemoveItem(const std::wstring& name);
  // Whether the state changed: false when it does not apply or a listener vetoed.
  bool SetItemActive(const std::wstring& name, bool active);

  void SetEquipmentBlock(e_EquipmentBlock block, const std::wstring& name, bool set);
  bool IsEquipmentBlockSet(e_EquipmentBlock block, const std::wstring& name) const;

  void SetWaitedEquipment(const std::wstring& name) { m_waitedEquipment = name; }
  const std::wstring& GetWaitedEquipment() const { return m_waitedEquipment; }

  void ResetGameState();
  void SaveGameState(tsr::XmlNode& node) const;
  // Held names that are no equipment and active names not held are dropped
  // with a warning.
  void LoadGameState(const tsr::SettingsNode& node);

private:
  void AddPermanentItems();
  bool Negotiate(const std::wstring& name);

  const InventoryComposer& m_composer;
  std::vector<std::wstring> m_items;
  std::vector<std::wstring> m_activeItems;
  std::vector<std::wstring> m_arrivingItems;
  std::wstring m_waitedEquipment;
  std::set<std::pair<e_EquipmentBlock, std::wstring>> m_blocks;
};

} // namespace DelveCore
