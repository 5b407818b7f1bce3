#pragma once

#include <DelveCore/Game/EquipmentEventSink.h>
#include <DelveCore/Game/InventoryEventSink.h>
#include <DelveCore/Location/LocationEventSink.h>

#include <string>

struct lua_State;

namespace DelveCore {

class GameState;
class Inventory;

// Calls the level script's "On..." globals when the game events they are
// named after happen. Lives while one run's chunk executes; the calls are
// unprotected, so an error in a callback unwinds to the chunk's protected
// call and ends the run like any script error.
class GameScriptCallbacks final : public LocationEventSink,
                                  public InventoryEventSink,
                                  public EquipmentEventSink {
public:
  GameScriptCallbacks(lua_State* L, GameState& state);
  ~GameScriptCallbacks();
  GameScriptCallbacks(const GameScriptCallbacks&) = delete;
  GameScriptCallbacks& operator=(const GameScriptCallbacks&) = delete;

  void OnObjectClickDown(Location& location, const Objects& objects) override;
  void OnLocationClicked(Location& location, bool nothingHit) override;
  void OnObjectClicked(Location& location, LocObject* object) override;
  void OnObjectVanished(Location& location, LocObject* object) override;
  void OnDragObjectDropped(Location& location, const std::pair<LocDrag*, LocDrop*>& drop) override;
  void OnDragObjectDroppedWrong(Location& location, DroppedWrongEvent* event) override;
  void OnInventoryApplied(Location& location, ApplyInventoryEvent* event) override;
  void OnAnimationOver(Location& location, LocAnimationCase* animationCase) override;

  void OnInventoryItemAdded(Inventory& inventory, const InventoryItem& item) override;
  void OnInventoryItemRemoved(Inventory& inventory, const std::wstring& name) override;
  void OnInventoryFailCombine(Inventory& inventory,
                              const std::pair<std::wstring, std::wstring>& names) override;

  void OnEquipmentItemAdded(Equipment& equipment, const InventoryItem& item) override;
  void OnEquipmentItemActiveChanging(Equipment& equipment, ActiveChangingEvent* event) override;
  void OnEquipmentItemActiveChanged(Equipment& equipment, const std::wstring& name) override;

  // The answer of "OnInventoryApplied" for one target (none: empty scenery):
  // a result word, optionally a comma and a remark id.
  void CallInventoryAppliedCallback(const std::wstring& item, const LocObject* target,
                                    e_InventoryApplyResult& result, std::wstring& remark);

private:
  // Pushes the global; false (and nothing pushed) when it is nil.
  bool PrepareScriptCall(const char* name);
  void CallWithNames(const char* name, const std::wstring& first);
  void CallWithNames(const char* name, const std::wstring& first, const std::wstring& second);
  void PushName(const std::wstring& name);

  lua_State* m_lua;
  GameState& m_state;
  Inventory* m_inventory = nullptr;
  Equipment* m_equipment = nullptr;
};

} // namespace DelveCore
