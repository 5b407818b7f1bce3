/*
 * Declares one class for each script call that deals with the game state, sound, options or
 * statistics. A class has no data of its own: it pairs the name the script uses with a static
 * callback, wrapped in Guarded. The callbacks must stay static, because they are passed as
 * template arguments and run without an object. What happens before the checkpoint is inherited
 * from ScriptFunction, except in ScriptFunctionSonoEvent.
 */
#pragma once

#include <DelveCore/Game/GameScriptFunction.h>

namespace DelveCore {

// The game state's flags, inventory, equipment, hint tank and trophies; sound,
// platform, options and statistics.

class ScriptFunctionSetStateFlag : public ScriptFunction {
public:
  const char* GetName() const override { return "SetStateFlag"; }
  LuaFunction GetFunction() const override { return &Guarded<&SetStateFlag>; }
  static int SetStateFlag(lua_State* L);
};

// Takes the flag's name and returns one boolean; it does not change the state.
class ScriptFunctionGetStateFlag : public ScriptFunction {
public:
  const char* GetName() const override { return "GetStateFlag"; }
  LuaFunction GetFunction() const override { return &Guarded<&GetStateFlag>; }
  static int GetStateFlag(lua_State* L);
};

// Returns nothing, so a script that needs to know whether the item is there must ask with
// CheckInventoryItem.
class ScriptFunctionAddInventoryItem : public ScriptFunction {
public:
  const char* GetName() const override { return "AddInventoryItem"; }
  LuaFunction GetFunction() const override { return &Guarded<&AddInventoryItem>; }
  static int AddInventoryItem(lua_State* L);
};

// Acts on the inventory alone; an item held in the equipment is not touched, although
// CheckInventoryItem would report it.
class ScriptFunctionRemoveInventoryItem : public ScriptFunction {
public:
  const char* GetName() const override { return "RemoveInventoryItem"; }
  LuaFunction GetFunction() const override { return &Guarded<&RemoveInventoryItem>; }
  static int RemoveInventoryItem(lua_State* L);
};

// Looks in the equipment as well as in the inventory, despite its name.
class ScriptFunctionCheckInventoryItem : public ScriptFunction {
public:
  const char* GetName() const override { return "CheckInventoryItem"; }
  LuaFunction GetFunction() const override { return &Guarded<&CheckInventoryItem>; }
  static int CheckInventoryItem(lua_State* L);
};

// The second argument chooses between switching the item on and off; the boolean result is false
// when there is no equipment.
class ScriptFunctionActivateEquipment : public ScriptFunction {
public:
  const char* GetName() const override { return "ActivateEquipment"; }
  LuaFunction GetFunction() const override { return &Guarded<&ActivateEquipment>; }
  static int ActivateEquipment(lua_State* L);
};

// False can mean an inactive item or no equipment at all; the script cannot tell these apart.
class ScriptFunctionCheckEquipmentActive : public ScriptFunction {
public:
  const char* GetName() const override { return "CheckEquipmentActive"; }
  LuaFunction GetFunction() const override { return &Guarded<&CheckEquipmentActive>; }
  static int CheckEquipmentActive(lua_State* L);
};

// The second argument sets the block when true and lifts it when false. Deactivation has its own
// block in the next class.
class ScriptFunctionSetEquipmentActivateBlock : public ScriptFunction {
public:
  const char* GetName() const override { return "SetEquipmentActivateBlock"; }
  LuaFunction GetFunction() const override { return &Guarded<&SetEquipmentActivateBlock>; }
  static int SetEquipmentActivateBlock(lua_State* L);
};

// The counterpart for switching an item off, with the same arguments.
class ScriptFunctionSetEquipmentDeactivateBlock : public ScriptFunction {
public:
  const char* GetName() const override { return "SetEquipmentDeactivateBlock"; }
  LuaFunction GetFunction() const override { return &Guarded<&SetEquipmentDeactivateBlock>; }
  static int SetEquipmentDeactivateBlock(lua_State* L);
};

// Goes to the game screen and not to the game state, and returns nothing.
class ScriptFunctionTrophy : public ScriptFunction {
public:
  const char* GetName() const override { return "Trophy"; }
  LuaFunction GetFunction() const override { return &Guarded<&Trophy>; }
  static int Trophy(lua_State* L);
};

// Takes no arguments; the runner is told, not the screen.
class ScriptFunctionGameOver : public ScriptFunction {
public:
  const char* GetName() const override { return "GameOver"; }
  LuaFunction GetFunction() const override { return &Guarded<&GameOver>; }
  static int GameOver(lua_State* L);
};

// Ends the visit back to the main menu like the pause menu does: the game
// is saved and can be continued.
class ScriptFunctionGotoMainMenu : public ScriptFunction {
public:
  const char* GetName() const override { return "GotoMainMenu"; }
  LuaFunction GetFunction() const override { return &Guarded<&GotoMainMenu>; }
  static int GotoMainMenu(lua_State* L);
};

// Takes a number as the share of a full tank; values outside 0 to 1 are limited, not refused.
class ScriptFunctionSetHintTankWaterLevel : public ScriptFunction {
public:
  const char* GetName() const override { return "SetHintTankWaterLevel"; }
  LuaFunction GetFunction() const override { return &Guarded<&SetHintTankWaterLevel>; }
  static int SetHintTankWaterLevel(lua_State* L);
};

// The one class here with a separate callback for the time before the checkpoint, so that a script
// can choose which events are still sent then.
class ScriptFunctionSonoEvent : public ScriptFunction {
public:
  const char* GetName() const override { return "SonoEvent"; }
  LuaFunction GetFunction() const override { return &Guarded<&SonoEvent>; }
  // Sends the event only when the second argument is true.
  LuaFunction GetBeforeCheckpointFunction() const override { return &Guarded<&SonoEventBeforeCheckpoint>; }
  static int SonoEvent(lua_State* L);
  static int SonoEventBeforeCheckpoint(lua_State* L);
};

// Takes "music" or "background"; any other word, also a misspelt or capitalised one, gives the
// sound effects' volume.
class ScriptFunctionGetSoundVolume : public ScriptFunction {
public:
  const char* GetName() const override { return "GetSoundVolume"; }
  LuaFunction GetFunction() const override { return &Guarded<&GetSoundVolume>; }
  static int GetSoundVolume(lua_State* L);
};

// Chooses the kind by the same words as GetSoundVolume and changes the global sound, so the effect
// is not limited to one screen.
class ScriptFunctionSetSoundVolume : public ScriptFunction {
public:
  const char* GetName() const override { return "SetSoundVolume"; }
  LuaFunction GetFunction() const override { return &Guarded<&SetSoundVolume>; }
  static int SetSoundVolume(lua_State* L);
};

class ScriptFunctionGetPlatformName : public ScriptFunction {
public:
  const char* GetName() const override { return "GetPlatformName"; }
  LuaFunction GetFunction() const override { return &Guarded<&GetPlatformName>; }
  static int GetPlatformName(lua_State* L);
};

// Reads the option that a Yes to CustomActionExpertModeSelector switches on.
class ScriptFunctionGetExpertMode : public ScriptFunction {
public:
  const char* GetName() const override { return "GetExpertMode"; }
  LuaFunction GetFunction() const override { return &Guarded<&GetExpertMode>; }
  static int GetExpertMode(lua_State* L);
};

// Sends a fixed event name, so arguments given by the script are ignored.
class ScriptFunctionLogGameStarted : public ScriptFunction {
public:
  const char* GetName() const override { return "LogGameStarted"; }
  LuaFunction GetFunction() const override { return &Guarded<&LogGameStarted>; }
  static int LogGameStarted(lua_State* L);
};

// The event's name is the script's first argument; further ones are not read.
class ScriptFunctionLogEvent : public ScriptFunction {
public:
  const char* GetName() const override { return "LogEvent"; }
  LuaFunction GetFunction() const override { return &Guarded<&LogEvent>; }
  static int LogEvent(lua_State* L);
};

} // namespace DelveCore
