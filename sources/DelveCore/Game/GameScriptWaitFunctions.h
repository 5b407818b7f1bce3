/*
 * Each class here describes one Lua function: GetName gives its name and GetFunction the static
 * method that does the work, wrapped in Guarded. Functions that involve a checkpoint also override
 * GetBeforeCheckpointFunction, which supplies what runs in their place while a script is searched
 * for its checkpoint. The work is done in static methods because Lua calls a plain function with
 * nothing but its lua_State, so the objects hold no state of their own and everything is looked up
 * from that.
 */
#pragma once

#include <DelveCore/Game/GameScriptFunction.h>
#include <DelveCore/MiniGames/MinigameLoaders.h>

namespace DelveCore {

// Waits, levels, the level's task and puzzles.

class ScriptFunctionRunHOTask : public ScriptFunction {
public:
  const char* GetName() const override { return "RunHOTask"; }
  LuaFunction GetFunction() const override { return &Guarded<&RunHOTask>; }
  // Does nothing when the current level has no task, and returns without waiting for the task to
  // end.
  static int RunHOTask(lua_State* L);
};

class ScriptFunctionCheatHOTask : public ScriptFunction {
public:
  const char* GetName() const override { return "CheatHOTask"; }
  LuaFunction GetFunction() const override { return &Guarded<&CheatHOTask>; }
  static int CheatHOTask(lua_State* L);
};

class ScriptFunctionWaitOp : public ScriptFunction {
public:
  const char* GetName() const override { return "WaitOp"; }
  LuaFunction GetFunction() const override { return &Guarded<&WaitOp>; }
  // Reads the flag from argument 1, as WaitOp does; the waits that take an id, flag, item or time
  // first have it in argument 2.
  LuaFunction GetBeforeCheckpointFunction() const override { return &Guarded<&CheckpointWaitOp>; }
  static int WaitOp(lua_State* L);
  static int CheckpointWaitOp(lua_State* L);
};

class ScriptFunctionWaitOneOp : public ScriptFunction {
public:
  const char* GetName() const override { return "WaitOneOp"; }
  LuaFunction GetFunction() const override { return &Guarded<&WaitOneOp>; }
  LuaFunction GetBeforeCheckpointFunction() const override { return &Guarded<&CheckpointWaitOneOp>; }
  static int WaitOneOp(lua_State* L);
  static int CheckpointWaitOneOp(lua_State* L);
};

class ScriptFunctionCancelWaitedOp : public ScriptFunction {
public:
  const char* GetName() const override { return "CancelWaitedOp"; }
  LuaFunction GetFunction() const override { return &Guarded<&CancelWaitedOp>; }
  // Takes its id in the same form as WaitOneOp, a text or a number.
  static int CancelWaitedOp(lua_State* L);
};

// Acts the same in search mode.
class ScriptFunctionWaitForever : public ScriptFunction {
public:
  const char* GetName() const override { return "WaitForever"; }
  LuaFunction GetFunction() const override { return &Guarded<&WaitForever>; }
  // The function does not return, so script code after the call is not reached in this mode
  // either.
  LuaFunction GetBeforeCheckpointFunction() const override { return GetFunction(); }
  static int WaitForever(lua_State* L);
};

class ScriptFunctionWaitState : public ScriptFunction {
public:
  const char* GetName() const override { return "WaitState"; }
  LuaFunction GetFunction() const override { return &Guarded<&WaitState>; }
  LuaFunction GetBeforeCheckpointFunction() const override { return &Guarded<&CheckpointWaitState>; }
  static int WaitState(lua_State* L);
  static int CheckpointWaitState(lua_State* L);
};

class ScriptFunctionWaitEquipment : public ScriptFunction {
public:
  const char* GetName() const override { return "WaitEquipment"; }
  LuaFunction GetFunction() const override { return &Guarded<&WaitEquipment>; }
  LuaFunction GetBeforeCheckpointFunction() const override { return &Guarded<&CheckpointWaitEquipment>; }
  static int WaitEquipment(lua_State* L);
  static int CheckpointWaitEquipment(lua_State* L);
};

class ScriptFunctionWaitTime : public ScriptFunction {
public:
  const char* GetName() const override { return "WaitTime"; }
  LuaFunction GetFunction() const override { return &Guarded<&WaitTime>; }
  LuaFunction GetBeforeCheckpointFunction() const override { return &Guarded<&CheckpointWaitTime>; }
  // The time is in the units of the renderer's main clock, against which it is counted down.
  static int WaitTime(lua_State* L);
  static int CheckpointWaitTime(lua_State* L);
};

class ScriptFunctionEnableLevel : public ScriptFunction {
public:
  const char* GetName() const override { return "EnableLevel"; }
  LuaFunction GetFunction() const override { return &Guarded<&EnableLevel>; }
  // Raises a Lua error when the level or its location is not found.
  static int EnableLevel(lua_State* L);
};

class ScriptFunctionSetLevelHint : public ScriptFunction {
public:
  const char* GetName() const override { return "SetLevelHint"; }
  LuaFunction GetFunction() const override { return &Guarded<&SetLevelHint>; }
  static int SetLevelHint(lua_State* L);
};

// A puzzle that cannot be built is a Lua error naming it.
class ScriptFunctionSolveMinigame : public ScriptFunction, public ScriptFunctionMinigame {
public:
  const char* GetName() const override { return "SolveMinigame"; }
  LuaFunction GetFunction() const override { return &Guarded<&SolveMinigame>; }
  // Takes no checkpoint flag: solving a puzzle is a checkpoint in both modes, so the two functions
  // have to stay in step.
  LuaFunction GetBeforeCheckpointFunction() const override { return &Guarded<&CheckpointSolveMinigame>; }
  static int SolveMinigame(lua_State* L);
  static int CheckpointSolveMinigame(lua_State* L);
};

} // namespace DelveCore
