#pragma once

#include <DelveCore/Game/Equipment.h>
#include <DelveCore/Game/InventoryComposer.h>
#include <DelveCore/Game/InventoryEventSink.h>

#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tsr {
class SettingsNode;
class XmlNode;
} // namespace tsr

namespace DelveCore {

class LocObject;
class Location;
class LocationManager;

// What a combination gave: the item, where the caller should insert it
// (-1 appends), and the fail info's text id when the pair does not combine.
struct InventoryCombineResult {
  tsr::RefCounterPtr<InventoryItem> item;
  int32_t index = -1;
  std::wstring failTextId;
};

// The player's inventory strip: the held item names in order, the item
// definitions and the equipment.
class Inventory : public tsr::RefCounter, public tsr::EventSourceT<InventoryEventSink> {
public:
  explicit Inventory(const LocationManager& locations);
  Inventory(const Inventory&) = delete;
  Inventory& operator=(const Inventory&) = delete;

  const std::vector<std::wstring>& GetItems() const { return m_items; }
  bool IsItemInInventory(const std::wstring& name) const;
  tsr::RefCounterPtr<InventoryItem> FindItem(const std::wstring& name) const;
  tsr::RefCounterPtr<InventoryItem> FindItem(const Location& location, const LocObject& object) const;
  const InventoryComposer& GetComposer() const { return m_composer; }
  Equipment& GetEquipment() const { return *m_equipment; }

  // Defined items only; an equipment item goes to the equipment. An index
  // past the end (or negative) appends.
  bool InsertItem(const std::wstring& name, int32_t index);
  bool AddItem(const std::wstring& name) { return InsertItem(name, -1); }
  bool AddItem(const Location& location, const LocObject& object);
  // The former index, -1 when not held.
  int RemoveItem(const std::wstring& name);
  // Removes the sources the recipe consumes; the caller inserts the result.
  // Both names must be held.
  bool CombineItems(const std::wstring& first, const std::wstring& second, InventoryCombineResult& result);

  void ResetGameState();
  void SaveGameState(tsr::XmlNode& node) const;
  // Names without a definition, equipment items and repeats are dropped
  // with a warning.
  void LoadGameState(const tsr::SettingsNode& node);

private:
  InventoryComposer m_composer;
  std::vector<std::wstring> m_items;
  tsr::RefCounterPtr<Equipment> m_equipment;
};

} // namespace DelveCore
