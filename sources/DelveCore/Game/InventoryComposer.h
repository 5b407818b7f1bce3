#pragma once

#include <DelveCore/Game/InventoryItem.h>

#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <vector>

namespace tsr {
class XmlNode;
} // namespace tsr

namespace DelveCore {

class LocObject;
class Location;
class LocationManager;

// The explanation shown when two items do not combine.
struct ItemCombineFailInfo {
  std::wstring source1;
  std::wstring source2;
  std::wstring infoTextId;
};

// Every item definition of the game: those of "xml/inventory.xml" merged
// with the inventory objects of the locations, and the combination rules.
class InventoryComposer {
public:
  using Items = std::vector<tsr::RefCounterPtr<InventoryItem>>;

  explicit InventoryComposer(const LocationManager& locations);
  InventoryComposer(const InventoryComposer&) = delete;
  InventoryComposer& operator=(const InventoryComposer&) = delete;

  // A missing file gives no definitions; broken required data throws.
  void Load();
  void LoadItems(const tsr::XmlNode& root);
  void LoadFailInfo(const tsr::XmlNode& root);
  void SyncLocations(const LocationManager& locations);

  // Refuses a name already defined, unless both are composite recipes.
  bool AddItem(InventoryItem& item);
  tsr::RefCounterPtr<InventoryItem> FindItem(const std::wstring& name) const;
  void GetItems(Items& items) const { items = m_items; }
  // The first recipe of the two names in either order; otherwise failText
  // (when given) receives the matching fail info's text id, if any.
  tsr::RefCounterPtr<InventoryItem> CombineItems(const std::wstring& first, const std::wstring& second,
                                                 std::wstring* failText) const;
  std::vector<std::wstring> GetDuplicateNames() const { return m_duplicates; }
  bool IsEmpty() const { return m_items.empty(); }

private:
  void AddDuplicate(const std::wstring& name);

  Items m_items;
  std::vector<ItemCombineFailInfo> m_failInfos;
  std::vector<std::wstring> m_duplicates;
};

// The item an inventory object yields: its script name.
std::wstring MakeInventoryItemName(const Location& location, const LocObject& object);

} // namespace DelveCore
