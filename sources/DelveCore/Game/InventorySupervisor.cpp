/*
 * Applies the equipment rules by listening to the game state, its location events, the equipment
 * and the root layer of the current location. A change of location or of a location mode switches
 * off items that have no use there, copies the item states into the location's modes and closes
 * remarks that no longer hold. A request to switch an item passes through the changing event,
 * where it can be cancelled, and a completed switch leads back to the same check. The root layer's
 * calc signal drives the reminder timer. The held location and the timer are shared by these
 * paths, so the layer subscription must move whenever the location does.
 */
#include <DelveCore/Game/InventorySupervisor.h>

#include <DelveCore/Game/Equipment.h>
#include <DelveCore/Game/GameState.h>
#include <DelveCore/Game/Inventory.h>
#include <DelveCore/Game/RemarkOracle.h>
#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationInfoScreen.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Game/GameSound.h>
#include <Tessera/Sound/SonoSoundEngine.h>

namespace DelveCore {

namespace {

// These names serve twice: as equipment item names, and, for the flashlight and goggles, as the
// location modes set in CheckEquipment.
const wchar_t* const c_Flashlight = L"flashlight";
const wchar_t* const c_SpiritGoggles = L"spiritgoggles";
const wchar_t* const c_DivingSet = L"divingset";
const wchar_t* const c_Armor = L"armor";
const int c_SoundEffectStart = 5;

} // namespace

InventorySupervisor::InventorySupervisor(GameState& state, RemarkOracle& oracle)
    : m_state(&state), m_oracle(&oracle) {
  const tsr::RefCounterPtr<tsr::SettingsNode> project = tsr::ProjectSettings();
  m_period = project->Get<float>(L"GameParameters/Remark/EquipmentCheckPeriod", 10.0f);
  m_armedSound = project->GetString(L"Effects/SonoEvents/EquipmentArmed", std::wstring());
  m_failSound = project->GetString(L"Effects/SonoEvents/EquipmentFail", std::wstring());
  m_state->AddSink(*this);
  m_state->GetLocationEvents().AddSink(*this);
  if (Equipment* equipment = m_state->GetEquipment())
    equipment->AddSink(*this);
  HoldLocation(m_state->GetCurrentLocation());
  CheckEquipment(*m_location);
}

// Unsubscribes in the reverse order of the constructor, while the counted pointers still hold the
// sources.
InventorySupervisor::~InventorySupervisor() {
  HoldLocation(nullptr);
  if (Equipment* equipment = m_state->GetEquipment())
    equipment->RemoveSink(*this);
  m_state->GetLocationEvents().RemoveSink(*this);
  m_state->RemoveSink(*this);
}

// Leaves the old root layer before the pointer is replaced, so only one location feeds
// OnCalcScene. Null just lets go of the current one, and passing the same location again ends with
// a single subscription.
void InventorySupervisor::HoldLocation(Location* location) {
  if (m_location)
    m_location->GetRootLayer().GetEvents().RemoveSink(*this);
  m_location = location;
  if (m_location)
    m_location->GetRootLayer().GetEvents().AddSink(*this);
}

// Without equipment every item counts as inactive.
bool InventorySupervisor::IsItemActive(const std::wstring& name) const {
  const Equipment* equipment = m_state->GetEquipment();
  return equipment && equipment->IsItemActive(name);
}

void InventorySupervisor::ShowRemarkClass(const std::wstring& name) {
  m_oracle->ShowRemarkClass(name, false, e_RemarkPriority_Low);
}

// Forces off what the location has no use for, then sets both modes from the resulting item
// states. It never switches an item on: at night with the flashlight off, the flashlight mode
// becomes false.
void InventorySupervisor::CheckEquipment(Location& location) {
  // Keeps the location alive for the whole call, whatever listeners do while items and modes
  // change.
  const tsr::RefCounterPtr<Location> held(&location);
  if (Equipment* equipment = m_state->GetEquipment()) {
    if (!location.GameState().IsNight())
      equipment->SetItemActive(c_Flashlight, false);
    if (!location.GameState().IsGhostWorld())
      equipment->SetItemActive(c_SpiritGoggles, false);
  }
  // Has to follow the switching above, and asks the equipment again so that the mode matches the
  // real item state.
  location.SetMode(c_Flashlight, IsItemActive(c_Flashlight));
  location.SetMode(c_SpiritGoggles, IsItemActive(c_SpiritGoggles));
}

void InventorySupervisor::PlaySonoEvent(const std::wstring& name) {
  if (!m_location || !m_location->GetScreen())
    return;
  m_location->GetScreen()->GetSound().SonoEngine().SonoEvent(name, c_SoundEffectStart);
}

// From a restart on, switching on the diving set or the armor is refused in
// OnEquipmentItemActiveChanging for as long as these blocks stay set.
void InventorySupervisor::OnGameRestarted(GameState& /*state*/) {
  if (Equipment* equipment = m_state->GetEquipment()) {
    equipment->SetEquipmentBlock(e_EquipmentBlock_Activate, c_DivingSet, true);
    equipment->SetEquipmentBlock(e_EquipmentBlock_Activate, c_Armor, true);
  }
}

// Each row pairs a remark class with the state that makes it untrue. At night outside the ghost
// world this closes FlashlightNotNeeded, SpiritgogglesStillNeeded and SpiritgogglesNeeded, and
// leaves the other three alone.
void InventorySupervisor::CloseContradictedRemarks(const Location& location) {
  const LocationGameState& state = location.GameState();
  const struct {
    const wchar_t* remarkClass;
    bool contradicted;
  } remarks[] = {
      {L"FlashlightNotNeeded", state.IsNight()},
      {L"FlashlightStillNeeded", !state.IsNight()},
      {L"FlashlightNeeded", !state.IsNight()},
      {L"SpiritgogglesNotNeeded", state.IsGhostWorld()},
      {L"SpiritgogglesStillNeeded", !state.IsGhostWorld()},
      {L"SpiritgogglesNeeded", !state.IsGhostWorld()},
  };
  for (const auto& remark : remarks)
    if (remark.contradicted)
      m_oracle->CloseRemarkClass(remark.remarkClass);
}

// The new location is held before the checks, because the equipment handlers judge by m_location.
// The timer restarts even when there is no location, so a reminder comes a full period after
// arrival at the earliest.
void InventorySupervisor::OnCurrentLocationChanged(GameState& /*state*/, Location* location) {
  HoldLocation(location);
  if (m_location) {
    CheckEquipment(*m_location);
    CloseContradictedRemarks(*m_location);
  }
  m_timer = 0.0f;
}

// Works on the location that reported the mode, and gives the player a full period before the next
// reminder.
void InventorySupervisor::OnLocationMode(Location& location, const std::pair<std::wstring, bool>& /*mode*/) {
  CheckEquipment(location);
  CloseContradictedRemarks(location);
  m_timer = 0.0f;
}

// An object is collected either by its type or by its own collect flag; others vanish without
// reaching the inventory.
void InventorySupervisor::OnObjectVanished(Location& location, LocObject* object) {
  if (!object || (object->GetType() != e_LocObjectType_Inventory && !object->IsCollectIntoInventory()))
    return;
  if (Inventory* inventory = m_state->GetInventory())
    inventory->AddItem(location, *object);
}

// Acts only in the second phase of the event. The item still has its old state here, so an
// inactive item means a request to switch on and an active one a request to switch off.
void InventorySupervisor::OnEquipmentItemActiveChanging(Equipment& equipment, ActiveChangingEvent* event) {
  if (!event || !event->secondPhase || !m_location)
    return;
  const std::wstring& name = event->itemName;
  const LocationGameState& state = m_location->GameState();
  if (!equipment.IsItemActive(name)) {
    // Refusal is the default and only the last branch lifts it. A blocked item without a remark of
    // its own, such as a flashlight blocked at night, is therefore still refused, with just the
    // fail sound.
    bool veto = true;
    if (name == c_Flashlight && !state.IsNight())
      ShowRemarkClass(L"FlashlightNotNeeded");
    else if (name == c_SpiritGoggles && !state.IsGhostWorld())
      ShowRemarkClass(L"SpiritgogglesNotNeeded");
    else if (equipment.IsEquipmentBlockSet(e_EquipmentBlock_Activate, name)) {
      if (name == c_DivingSet)
        ShowRemarkClass(L"DivingSetNotNeeded");
      else if (name == c_Armor)
        ShowRemarkClass(L"ArmorNotNeeded");
    } else
      veto = false;
    if (veto)
      event->cancel = true;
    // Both outcomes of switching on are heard; the switch-off path below plays no sound.
    PlaySonoEvent(veto ? m_failSound : m_armedSound);
    return;
  }
  // Switching off is refused while the location still needs the item or a deactivate block is set.
  // Otherwise the early return leaves the event as it came.
  if (name == c_Flashlight && state.IsNight())
    ShowRemarkClass(L"FlashlightStillNeeded");
  else if (name == c_SpiritGoggles && state.IsGhostWorld())
    ShowRemarkClass(L"SpiritgogglesStillNeeded");
  else if (equipment.IsEquipmentBlockSet(e_EquipmentBlock_Deactivate, name))
    ShowRemarkClass(name == c_DivingSet ? L"DivingSetStillNeeded" : L"ArmorStillNeeded");
  else
    return;
  event->cancel = true;
}

// Any item's change refreshes both modes, so the name is not needed.
void InventorySupervisor::OnEquipmentItemActiveChanged(Equipment& /*equipment*/,
                                                       const std::wstring& /*name*/) {
  if (m_state->HasCurrentLocation())
    CheckEquipment(*m_state->GetCurrentLocation());
}

// Counts elapsed time up to the period and then starts from zero, dropping the excess: with a
// period of 10, a timer at 9.9 plus 0.3 triggers the check and becomes 0, not 0.2. The timer
// restarts even if no reminder is due.
void InventorySupervisor::OnCalcScene(LocLayer& /*layer*/, float elapsed) {
  m_timer += elapsed;
  if (m_timer < m_period || !m_location)
    return;
  m_timer = 0.0f;
  const LocationGameState& state = m_location->GameState();
  if (state.IsNight() && !IsItemActive(c_Flashlight))
    ShowRemarkClass(L"FlashlightNeeded");
  if (state.IsGhostWorld() && !IsItemActive(c_SpiritGoggles))
    ShowRemarkClass(L"SpiritgogglesNeeded");
}

} // namespace DelveCore
