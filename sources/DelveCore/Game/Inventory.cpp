/*
 * Keeps the strip as an ordered list of names and looks up what each name means in the composer.
 * Insertion sends equipment items to the equipment and puts other defined items in the strip, at
 * most once each. Changes are signalled to the sinks after the list is updated, so a listener sees
 * the new contents. Combining removes consumed sources but leaves inserting the result to the
 * caller.
 */
#include <DelveCore/Game/Inventory.h>

#include <DelveCore/Game/ItemNames.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Nucleus/DebugLog.h>

#include <algorithm>

namespace DelveCore {

namespace {

void Warn(const std::wstring& name, const wchar_t* reason) {
  tsr::LogStream(tsr::e_LogRecord_Warning)
      << L"Saved inventory item '" << name << L"' " << reason << L"; dropped." << std::endl;
}

} // namespace

// Members are built in declaration order, so m_composer has to stay declared before m_equipment,
// whose constructor receives it.
Inventory::Inventory(const LocationManager& locations)
    : m_composer(locations), m_equipment(new Equipment(m_composer)) {}

bool Inventory::IsItemInInventory(const std::wstring& name) const {
  return ContainsName(m_items, name);
}

tsr::RefCounterPtr<InventoryItem> Inventory::FindItem(const std::wstring& name) const {
  return m_composer.FindItem(name);
}

tsr::RefCounterPtr<InventoryItem> Inventory::FindItem(const Location& location,
                                                      const LocObject& object) const {
  return FindItem(MakeInventoryItemName(location, object));
}

bool Inventory::InsertItem(const std::wstring& name, int32_t index) {
  const tsr::RefCounterPtr<InventoryItem> item = FindItem(name);
  if (!item)
    return false;
  // Equipment never enters m_items; the equipment decides the outcome, and no strip signal is
  // sent.
  if (item->IsEquipment())
    return m_equipment->AddItem(name);
  if (IsItemInInventory(name))
    return false;
  // The cast lets one test cover both append cases: -1 becomes 4294967295, which is past the end,
  // and with three items held an index of 3 appends too.
  if (static_cast<uint32_t>(index) < m_items.size())
    m_items.insert(m_items.begin() + index, name);
  else
    m_items.push_back(name);
  LogItemSignal(L"OnInventoryItemAdded", name);
  Signal(&InventoryEventSink::OnInventoryItemAdded, *this, *item);
  return true;
}

bool Inventory::AddItem(const Location& location, const LocObject& object) {
  return InsertItem(MakeInventoryItemName(location, object), -1);
}

int Inventory::RemoveItem(const std::wstring& name) {
  const int index = EraseName(m_items, name);
  if (index < 0)
    return -1;
  LogItemSignal(L"OnInventoryItemRemoved", name);
  Signal(&InventoryEventSink::OnInventoryItemRemoved, *this, name);
  return index;
}

bool Inventory::CombineItems(const std::wstring& first, const std::wstring& second,
                             InventoryCombineResult& result) {
  result.item = nullptr;
  result.index = -1;
  result.failTextId.clear();
  if (!IsItemInInventory(first) || !IsItemInInventory(second)) {
    tsr::LogStream(tsr::e_LogRecord_Warning)
        << L"Combining '" << first << L"' with '" << second << L"': both must be held." << std::endl;
    return false;
  }
  // An item returned here is a definition shared with the composer, not a new object.
  result.item = m_composer.CombineItems(first, second, &result.failTextId);
  if (!result.item) {
    tsr::LogStream(tsr::e_LogRecord_Info)
        << L"SIGNAL OnInventoryFailCombine: '" << first << L"' '" << second << L"'" << std::endl;
    Signal(&InventoryEventSink::OnInventoryFailCombine, *this, std::make_pair(first, second));
    return false;
  }
  const InventoryItemSources sources = result.item->GetSourceItems();
  // Sources follow the recipe's order, which need not be the order of the arguments. The index
  // refers to the strip after the removals: with a, b, c held and a and c consumed, a leaves from
  // 0 and c then from 1, so the result goes in at 1, after b.
  if (sources.first.disappearAfterCombine)
    result.index = RemoveItem(sources.first.name);
  if (sources.second.disappearAfterCombine) {
    const int index = RemoveItem(sources.second.name);
    if (index >= 0)
      result.index = index;
  } else {
    // A second source that stays held gets the result right behind it. The search comes after the
    // first removal, so the position is already shifted.
    const auto held = std::find(m_items.begin(), m_items.end(), sources.second.name);
    if (held != m_items.end())
      result.index = static_cast<int32_t>(held - m_items.begin()) + 1;
  }
  return true;
}

void Inventory::ResetGameState() {
  m_items.clear();
  Signal(&InventoryEventSink::OnInventoryReset, *this);
}

void Inventory::SaveGameState(tsr::XmlNode& node) const {
  node.SetString(L"InventoryItems", JoinNames(m_items), false);
}

void Inventory::LoadGameState(const tsr::SettingsNode& node) {
  // This empties the strip, so the repeat check below compares only names from this save: "a, b,
  // a" loads as a, b.
  ResetGameState();
  for (const std::wstring& name : ReadNames(node, L"InventoryItems")) {
    const tsr::RefCounterPtr<InventoryItem> item = FindItem(name);
    if (!item)
      Warn(name, L"has no definition");
    else if (item->IsEquipment())
      Warn(name, L"is an equipment item");
    else if (IsItemInInventory(name))
      Warn(name, L"is listed twice");
    else
      m_items.push_back(name);
  }
  // Loaded names are added without signals of their own, so this second reset signal is what tells
  // listeners that the strip is filled.
  Signal(&InventoryEventSink::OnInventoryReset, *this);
}

} // namespace DelveCore
