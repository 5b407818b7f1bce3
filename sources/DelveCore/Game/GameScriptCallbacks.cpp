/*
 * Forwards location, inventory and equipment events to global functions of the level script. The
 * constructor subscribes to the event sources and the destructor unsubscribes. Handlers look their
 * global up when the event arrives, so a script defines just those it wants, and names are passed
 * as UTF-8 strings. For wrong drops, applied items and equipment being armed, the function's
 * return value is read and written back into the event. The calls share one Lua state, so a
 * handler that returns normally must leave the stack as it found it.
 */
#include <DelveCore/Game/GameScriptCallbacks.h>

#include <DelveCore/Game/Equipment.h>
#include <DelveCore/Game/GameRunner.h>
#include <DelveCore/Game/GameScreen.h>
#include <DelveCore/Game/GameScriptFunction.h>
#include <DelveCore/Game/GameState.h>
#include <DelveCore/Game/Inventory.h>
#include <DelveCore/Game/InventoryItem.h>
#include <DelveCore/GameUI/GameUIScreen.h>
#include <DelveCore/GameUI/Remark.h>
#include <DelveCore/Location/LocAnimation.h>
#include <DelveCore/Location/LocAnimationCase.h>
#include <DelveCore/Location/LocDrag.h>
#include <DelveCore/Location/LocDrop.h>
#include <DelveCore/Location/LocObjectSettings.h>

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/StringUtility.h>

#include <lua.hpp>

#include <vector>

namespace DelveCore {

namespace {

// Remarks answering an applied item give way to every other remark.
const e_RemarkPriority c_AppliedRemarkPriority = static_cast<e_RemarkPriority>(0);

// A null object gives an empty name, so the script receives an empty string and not nil.
std::wstring ScriptName(const LocObject* object) {
  return object ? object->Settings().GetScriptName() : std::wstring();
}

// Matches the whole word including case: "Accepted" is not in the table and counts as a wrong
// place.
e_InventoryApplyResult ApplyResultOf(const std::string& word) {
  static const struct {
    const char* word;
    e_InventoryApplyResult result;
  } c_Words[] = {
      {"accepted", e_InventoryApplyResult_Accepted},
      {"wrongplace", e_InventoryApplyResult_WrongPlace},
      {"wrongitem", e_InventoryApplyResult_WrongItem},
      {"failed", e_InventoryApplyResult_Failed},
      {"failedsilent", e_InventoryApplyResult_FailedSilent},
  };
  for (const auto& entry : c_Words)
    if (word == entry.word)
      return entry.result;
  return e_InventoryApplyResult_WrongPlace;
}

} // namespace

GameScriptCallbacks::GameScriptCallbacks(lua_State* L, GameState& state) : m_lua(L), m_state(state) {
  m_state.GetLocationEvents().AddSink(*this);
  m_inventory = m_state.GetInventory();
  // Without an inventory both pointers stay null and the destructor skips their removals. They are
  // plain pointers, so the inventory and its equipment have to outlive this object.
  if (m_inventory) {
    m_inventory->AddSink(*this);
    m_equipment = &m_inventory->GetEquipment();
    m_equipment->AddSink(*this);
  }
}

GameScriptCallbacks::~GameScriptCallbacks() {
  m_state.GetLocationEvents().RemoveSink(*this);
  if (m_inventory)
    m_inventory->RemoveSink(*this);
  if (m_equipment)
    m_equipment->RemoveSink(*this);
}

// After true the function lies on the stack, and the caller must push its arguments and call it.
// Only nil counts as missing: a global holding a number, say, passes here and makes the later
// lua_call raise an error.
bool GameScriptCallbacks::PrepareScriptCall(const char* name) {
  lua_getglobal(m_lua, name);
  if (!lua_isnil(m_lua, -1))
    return true;
  lua_pop(m_lua, 1);
  return false;
}

void GameScriptCallbacks::PushName(const std::wstring& name) {
  const std::string text = tsr::CharConv::WToU8(name);
  // Lua copies the bytes, so the local string may go away afterwards.
  lua_pushlstring(m_lua, text.data(), text.size());
}

void GameScriptCallbacks::CallWithNames(const char* name, const std::wstring& first) {
  if (!PrepareScriptCall(name))
    return;
  PushName(first);
  // The call takes the function and its argument off the stack and asks for no results, which
  // leaves the stack balanced.
  lua_call(m_lua, 1, 0);
}

void GameScriptCallbacks::CallWithNames(const char* name, const std::wstring& first,
                                        const std::wstring& second) {
  if (!PrepareScriptCall(name))
    return;
  PushName(first);
  PushName(second);
  lua_call(m_lua, 2, 0);
}

void GameScriptCallbacks::OnObjectClickDown(Location& /*location*/, const Objects& objects) {
  for (const tsr::RefCounterPtr<LocObject>& object : objects)
    CallWithNames("OnObjectClickDown", ScriptName(object.Get()));
}

void GameScriptCallbacks::OnLocationClicked(Location& /*location*/, bool nothingHit) {
  if (!PrepareScriptCall("OnLocationClicked"))
    return;
  lua_pushboolean(m_lua, nothingHit);
  lua_call(m_lua, 1, 0);
}

void GameScriptCallbacks::OnObjectClicked(Location& /*location*/, LocObject* object) {
  CallWithNames("OnObjectClicked", ScriptName(object));
}

// The script hears of a vanished object through the same function as of a dropped one.
void GameScriptCallbacks::OnObjectVanished(Location& /*location*/, LocObject* object) {
  CallWithNames("OnObjectFound", ScriptName(object));
}

// The dragged object is reported first. The target follows only if it is filled by now, so a drop
// that leaves it unfilled makes a single call.
void GameScriptCallbacks::OnDragObjectDropped(Location& /*location*/,
                                              const std::pair<LocDrag*, LocDrop*>& drop) {
  CallWithNames("OnObjectFound", ScriptName(drop.first));
  if (drop.second && drop.second->IsFilled())
    CallWithNames("OnObjectFound", ScriptName(drop.second));
}

void GameScriptCallbacks::OnDragObjectDroppedWrong(Location& /*location*/, DroppedWrongEvent* event) {
  if (!event || !PrepareScriptCall("OnObjectWrongDrop"))
    return;
  PushName(ScriptName(event->drag));
  PushName(event->hitObjects.empty() ? std::wstring() : ScriptName(event->hitObjects.front().Get()));
  lua_call(m_lua, 2, 1);
  // A function that returns nothing yields nil here, which reads as false. The flag is only ever
  // set, so an event handled elsewhere stays handled.
  if (lua_toboolean(m_lua, -1))
    event->handled = true;
  lua_pop(m_lua, 1);
}

void GameScriptCallbacks::OnInventoryApplied(Location& /*location*/, ApplyInventoryEvent* event) {
  if (!event)
    return;
  std::wstring kept;
  // When nothing was hit the script is still asked once, with an empty target name, and may still
  // answer with a remark.
  if (event->hitObjects.empty()) {
    e_InventoryApplyResult result = e_InventoryApplyResult_WrongPlace;
    CallInventoryAppliedCallback(event->itemName, nullptr, result, kept);
    // Listeners only ever lower the result.
    if (result < event->result)
      event->result = result;
  } else {
    // Until the event is accepted, the hit objects are asked in turn and a later remark replaces
    // an earlier one. If the first answers "wrongitem,hint1" and the second's plain "accepted"
    // makes the event accepted, hint1 is dropped and no remark appears.
    for (const tsr::RefCounterPtr<LocObject>& object : event->hitObjects) {
      e_InventoryApplyResult result = e_InventoryApplyResult_WrongPlace;
      std::wstring remark;
      CallInventoryAppliedCallback(event->itemName, object.Get(), result, remark);
      if (result < event->result)
        event->result = result;
      if (!remark.empty())
        kept = remark;
      // An accepting object has the last word, with its remark or none.
      if (event->result == e_InventoryApplyResult_Accepted) {
        kept = remark;
        break;
      }
    }
  }
  if (!kept.empty()) {
    GameScreen& screen = ScriptFunction::GetRunner(m_lua).GetGameScreen();
    screen.GetGameUI().GetRemark().ShowRemark(kept, false, c_AppliedRemarkPriority);
  }
}

void GameScriptCallbacks::CallInventoryAppliedCallback(const std::wstring& item, const LocObject* target,
                                                       e_InventoryApplyResult& result, std::wstring& remark) {
  // Set before the lookup, so a script without the function, or with an empty answer, means a
  // wrong place.
  result = e_InventoryApplyResult_WrongPlace;
  if (!PrepareScriptCall("OnInventoryApplied"))
    return;
  PushName(item);
  PushName(ScriptName(target));
  lua_call(m_lua, 2, 1);
  std::size_t length = 0;
  // lua_isstring also accepts numbers, which lua_tolstring turns into text. The text is copied
  // before the pop, because Lua guarantees the pointer only while the value is on the stack.
  const char* text = lua_isstring(m_lua, -1) ? lua_tolstring(m_lua, -1, &length) : nullptr;
  const std::string answer = text ? std::string(text, length) : std::string();
  lua_pop(m_lua, 1);
  std::vector<std::string> tokens;
  tsr::StringUtilityT<char>::Tokenize(answer, tokens);
  if (tokens.empty())
    return;
  // For "wrongitem,hint1" the first token gives the result and the second the remark; further
  // tokens are ignored. Without a second token remark keeps the caller's value, which is why
  // callers pass an empty string.
  result = ApplyResultOf(tokens[0]);
  if (tokens.size() >= 2)
    remark = tsr::CharConv::U8ToW(tokens[1]);
}

// The script gets one combined name: case "open" of an animation named "door" arrives as
// "door/open".
void GameScriptCallbacks::OnAnimationOver(Location& /*location*/, LocAnimationCase* animationCase) {
  if (animationCase)
    CallWithNames("OnAnimationOver",
                  ScriptName(&animationCase->GetAnimation()) + L"/" + animationCase->GetName());
}

void GameScriptCallbacks::OnInventoryItemAdded(Inventory& /*inventory*/, const InventoryItem& item) {
  CallWithNames("OnInventoryItemAdd", item.GetName());
}

void GameScriptCallbacks::OnInventoryItemRemoved(Inventory& /*inventory*/, const std::wstring& name) {
  CallWithNames("OnInventoryItemRemove", name);
}

void GameScriptCallbacks::OnInventoryFailCombine(Inventory& /*inventory*/,
                                                 const std::pair<std::wstring, std::wstring>& names) {
  CallWithNames("OnInventoryFailCombine", names.first, names.second);
}

void GameScriptCallbacks::OnEquipmentItemAdded(Equipment& /*equipment*/, const InventoryItem& item) {
  CallWithNames("OnEquipmentItemAdd", item.GetName());
}

void GameScriptCallbacks::OnEquipmentItemActiveChanging(Equipment& equipment, ActiveChangingEvent* event) {
  // Only arming is asked, and only once.
  if (!event || event->secondPhase || equipment.IsItemActive(event->itemName))
    return;
  // Stays true when the script has no such function, so arming is then allowed.
  bool allowed = true;
  if (PrepareScriptCall("OnEquipmentActivating")) {
    PushName(event->itemName);
    lua_call(m_lua, 1, 1);
    // A function that exists has to return a true value: returning nothing gives nil and so
    // refuses.
    allowed = lua_toboolean(m_lua, -1) != 0;
    lua_pop(m_lua, 1);
  }
  // A refusal cancels; an allowance leaves another listener's refusal standing.
  if (!allowed)
    event->cancel = true;
}

void GameScriptCallbacks::OnEquipmentItemActiveChanged(Equipment& /*equipment*/, const std::wstring& name) {
  CallWithNames("OnEquipmentActiveChanged", name);
}

} // namespace DelveCore
