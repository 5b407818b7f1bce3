/*
 * Keeps the player's equipment as lists of names: the held items, the active ones among them,
 * those still arriving, and a set of blocks. The composer is asked for the item object when its
 * kind matters or a listener needs it. Adding, removing and switching change the lists before the
 * closing signal, so listeners then see the new state; a switch is also put to them beforehand and
 * can be cancelled. A load resets everything first and then fills the same lists from the saved
 * names.
 */
#include <DelveCore/Game/Equipment.h>

#include <DelveCore/Game/InventoryComposer.h>
#include <DelveCore/Game/ItemNames.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Nucleus/DebugLog.h>

namespace DelveCore {

namespace {

void Warn(const std::wstring& name, const wchar_t* reason) {
  tsr::LogStream(tsr::e_LogRecord_Warning)
      << L"Saved equipment item '" << name << L"' " << reason << L"; dropped." << std::endl;
}

} // namespace

// The composer is kept by reference and must outlive this object. No signal is sent, as no
// listener can be attached yet.
Equipment::Equipment(const InventoryComposer& composer) : m_composer(composer) {
  AddPermanentItems();
}

bool Equipment::IsItemInEqipment(const std::wstring& name) const {
  return ContainsName(m_items, name);
}

bool Equipment::IsItemActive(const std::wstring& name) const {
  return ContainsName(m_activeItems, name);
}

tsr::RefCounterPtr<InventoryItem> Equipment::FindItem(const std::wstring& name) const {
  return m_composer.FindItem(name);
}

bool Equipment::AddItem(const std::wstring& name) {
  // Refusing a held name keeps each name in m_items once.
  if (IsItemInEqipment(name))
    return false;
  const tsr::RefCounterPtr<InventoryItem> item = FindItem(name);
  if (!item || !item->IsEquipment())
    return false;
  // SaveGameState writes held and arriving names as one list, so a name left here would be saved
  // twice.
  EraseName(m_arrivingItems, name);
  m_items.push_back(name);
  LogItemSignal(L"OnEquipmentItemAdded", name);
  Signal(&EquipmentEventSink::OnEquipmentItemAdded, *this, *item);
  return true;
}

void Equipment::AddArrivingItem(const std::wstring& name) {
  // Whether the name is equipment at all is not checked here; AddItem and LoadGameState do that.
  if (!IsItemInEqipment(name) && !ContainsName(m_arrivingItems, name))
    m_arrivingItems.push_back(name);
}

int Equipment::RemoveItem(const std::wstring& name) {
  const int index = EraseName(m_items, name);
  if (index < 0)
    return -1;
  // Active items must stay a subset of the held ones. Removal switches the item off without asking
  // the listeners and without OnEquipmentItemActiveChanged.
  EraseName(m_activeItems, name);
  LogItemSignal(L"OnEquipmentItemRemoved", name);
  Signal(&EquipmentEventSink::OnEquipmentItemRemoved, *this, name);
  return index;
}

// One event object goes through both rounds. A cancel in the first round skips the second; a
// cancel in the second still stops the switch, though the listeners have already heard both.
bool Equipment::Negotiate(const std::wstring& name) {
  EquipmentEventSink::ActiveChangingEvent event;
  event.itemName = name;
  EquipmentEventSink::ActiveChangingEvent* pointer = &event;
  Signal(&EquipmentEventSink::OnEquipmentItemActiveChanging, *this, pointer);
  if (event.cancel)
    return false;
  event.secondPhase = true;
  Signal(&EquipmentEventSink::OnEquipmentItemActiveChanging, *this, pointer);
  return !event.cancel;
}

bool Equipment::SetItemActive(const std::wstring& name, bool active) {
  // Reads the live lists at each call. The second check, after the negotiation, keeps a name from
  // entering m_activeItems twice, or from becoming active after a listener removed the item.
  const auto applies = [&] {
    return active ? IsItemInEqipment(name) && !IsItemActive(name) : IsItemActive(name);
  };
  if (!applies() || !Negotiate(name))
    return false;
  // A listener may have switched the item itself meanwhile.
  if (!applies())
    return false;
  if (active) {
    m_activeItems.push_back(name);
    LogItemSignal(L"OnEquipmentItemActiveChanged", name);
  } else {
    EraseName(m_activeItems, name);
  }
  Signal(&EquipmentEventSink::OnEquipmentItemActiveChanged, *this, name);
  return true;
}

// Blocks are not counted: setting one twice stores it once, and a single clear removes it. One
// name can carry both kinds. SetItemActive does not consult them; a refusal there comes from a
// listener's cancel.
void Equipment::SetEquipmentBlock(e_EquipmentBlock block, const std::wstring& name, bool set) {
  if (set)
    m_blocks.insert({block, name});
  else
    m_blocks.erase({block, name});
}

bool Equipment::IsEquipmentBlockSet(e_EquipmentBlock block, const std::wstring& name) const {
  return m_blocks.count({block, name}) != 0;
}

// Both callers start with an empty m_items, so the check for held names matters only if the
// composer lists a name twice.
void Equipment::AddPermanentItems() {
  InventoryComposer::Items items;
  m_composer.GetItems(items);
  for (const tsr::RefCounterPtr<InventoryItem>& item : items) {
    if (item->IsEquipment() && item->IsPermanent() && !IsItemInEqipment(item->GetName()))
      m_items.push_back(item->GetName());
  }
}

void Equipment::ResetGameState() {
  m_items.clear();
  m_arrivingItems.clear();
  m_activeItems.clear();
  m_blocks.clear();
  m_waitedEquipment.clear();
  AddPermanentItems();
  Signal(&EquipmentEventSink::OnEquipmentReset, *this);
}

void Equipment::SaveGameState(tsr::XmlNode& node) const {
  std::vector<std::wstring> activateBlocks;
  std::vector<std::wstring> deactivateBlocks;
  for (const auto& block : m_blocks)
    (block.first != e_EquipmentBlock_Activate ? deactivateBlocks : activateBlocks).push_back(block.second);
  // Arriving items are saved as held: with "lamp" held and "rope" arriving, both names are
  // written, and a load makes both held with nothing left arriving.
  std::vector<std::wstring> held = m_items;
  held.insert(held.end(), m_arrivingItems.begin(), m_arrivingItems.end());
  node.SetString(L"EquipmentItems", JoinNames(held), false);
  node.SetString(L"ActiveEquipmentItems", JoinNames(m_activeItems), false);
  node.SetString(L"ActivateBlocks", JoinNames(activateBlocks), false);
  node.SetString(L"DeactivateBlocks", JoinNames(deactivateBlocks), false);
}

void Equipment::LoadGameState(const tsr::SettingsNode& node) {
  // Listeners hear OnEquipmentReset twice during a load: here with just the permanent items, and
  // at the end with the saved state. The waited equipment is not saved, so it stays empty.
  ResetGameState();
  for (const std::wstring& name : ReadNames(node, L"EquipmentItems")) {
    // Permanent items are held again since the reset, so finding them in the save is normal and
    // gives no warning.
    if (IsItemInEqipment(name))
      continue;
    const tsr::RefCounterPtr<InventoryItem> item = FindItem(name);
    if (item && item->IsEquipment())
      m_items.push_back(name);
    else
      Warn(name, L"is no equipment item");
  }
  // Has to follow the held names, against which it checks. If "lamp" is held and "lamp" and "rope"
  // are saved as active, "rope" is dropped. Listeners are not asked.
  for (const std::wstring& name : ReadNames(node, L"ActiveEquipmentItems")) {
    if (!IsItemInEqipment(name))
      Warn(name, L"is active but not held");
    else if (!IsItemActive(name))
      m_activeItems.push_back(name);
  }
  // Blocks are restored for any name, held or not.
  for (const std::wstring& name : ReadNames(node, L"ActivateBlocks"))
    SetEquipmentBlock(e_EquipmentBlock_Activate, name, true);
  for (const std::wstring& name : ReadNames(node, L"DeactivateBlocks"))
    SetEquipmentBlock(e_EquipmentBlock_Deactivate, name, true);
  Signal(&EquipmentEventSink::OnEquipmentReset, *this);
}

} // namespace DelveCore
