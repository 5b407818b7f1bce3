/*
 * Declares the script functions for boards, inventory, fades and action remarks as small classes
 * over ScriptFunction. A concrete class pairs the Lua name with a static function wrapped in
 * Guarded, so C++ exceptions thrown inside reach the script as Lua errors. Shared work sits in two
 * intermediate classes, one for boards and one for remarks, which stay abstract because they give
 * no name. Except for FreezeInventory, the functions here do nothing while a replay searches for
 * its checkpoint.
 */
#pragma once

#include <DelveCore/Game/GameScriptFunction.h>
#include <DelveCore/GameUI/GameBoard.h>
#include <DelveCore/Location/LocObjectOperation.h>

#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <vector>

namespace DelveCore {

// A forward declaration is enough, as the header uses the type only through references and counted
// pointers.
class LocObject;

// The interface's boards, its inventory hold, the fade shield and the
// objects' action remarks.

class ScriptFunctionShowBoard : public ScriptFunction {
public:
  // Shows the board and waits in the list for its animation.
  static void ShowBoardImpl(lua_State* L, e_GameBoard board);
};

// Takes no arguments; the board's animation, if there is one, can be waited for afterwards.
class ScriptFunctionShowTask : public ScriptFunctionShowBoard {
public:
  const char* GetName() const override { return "ShowTask"; }
  LuaFunction GetFunction() const override { return &Guarded<&ShowTask>; }
  static int ShowTask(lua_State* L);
};

// An optional first argument names an inventory group to bring into view once the board is asked
// for.
class ScriptFunctionShowInventory : public ScriptFunctionShowBoard {
public:
  const char* GetName() const override { return "ShowInventory"; }
  LuaFunction GetFunction() const override { return &Guarded<&ShowInventory>; }
  static int ShowInventory(lua_State* L);
};

// Goes through the same path as showing a board, with e_GameBoard_None, so closing can be waited
// for too.
class ScriptFunctionCloseGameBoards : public ScriptFunctionShowBoard {
public:
  const char* GetName() const override { return "CloseGameBoards"; }
  LuaFunction GetFunction() const override { return &Guarded<&CloseGameBoards>; }
  static int CloseGameBoards(lua_State* L);
};

class ScriptFunctionFreezeInventory : public ScriptFunction {
public:
  const char* GetName() const override { return "FreezeInventory"; }
  LuaFunction GetFunction() const override { return &Guarded<&FreezeInventory>; }
  // A replay holds no board but still gives an id, one that releases nothing,
  // so that a script resumed before its "ReleaseInventory" goes on.
  LuaFunction GetBeforeCheckpointFunction() const override {
    return &Guarded<&FreezeInventoryBeforeCheckpoint>;
  }
  static int FreezeInventory(lua_State* L);
  static int FreezeInventoryBeforeCheckpoint(lua_State* L);
};

// Takes the id from FreezeInventory as its last argument. If the checkpoint lies between the two
// calls, the live form here receives the -1 that the replay handed out.
class ScriptFunctionReleaseInventory : public ScriptFunction {
public:
  const char* GetName() const override { return "ReleaseInventory"; }
  LuaFunction GetFunction() const override { return &Guarded<&ReleaseInventory>; }
  static int ReleaseInventory(lua_State* L);
};

// Colour and duration are both optional; black and 0 stand in for them.
class ScriptFunctionFadeOut : public ScriptFunction {
public:
  const char* GetName() const override { return "FadeOut"; }
  LuaFunction GetFunction() const override { return &Guarded<&FadeOut>; }
  static int FadeOut(lua_State* L);
};

// Takes the same arguments as FadeOut and also asks for the loading text.
class ScriptFunctionFadeOutLoad : public ScriptFunction {
public:
  const char* GetName() const override { return "FadeOutLoad"; }
  LuaFunction GetFunction() const override { return &Guarded<&FadeOutLoad>; }
  static int FadeOutLoad(lua_State* L);
};

// Takes only a duration, 0 by default, and adds its fade to the waited operations as the fade-outs
// do.
class ScriptFunctionFadeIn : public ScriptFunction {
public:
  const char* GetName() const override { return "FadeIn"; }
  LuaFunction GetFunction() const override { return &Guarded<&FadeIn>; }
  static int FadeIn(lua_State* L);
};

class ScriptFunctionActionRemark : public ScriptFunction {
public:
  // Collects the objects whose remark pool holds the remark, with its index.
  class Operation : public LocObjectOperation {
  public:
    // Keeps references to all three arguments, so the remark and both vectors must outlive the
    // operation. FindRemarkObjects meets this by using it as a local.
    Operation(const std::wstring& remark, std::vector<tsr::RefCounterPtr<LocObject>>& objects,
              std::vector<int>& indices)
        : m_remark(remark), m_objects(objects), m_indices(indices) {}
    void DoLocObjectOperation(LocObject& object) override;

  private:
    const std::wstring& m_remark;
    std::vector<tsr::RefCounterPtr<LocObject>>& m_objects;
    std::vector<int>& m_indices;
  };

  // The remark id "<location suffix>/<rest>" in the first argument: the
  // objects of that location and of its parallax twin that have it.
  static bool FindRemarkObjects(lua_State* L, std::vector<tsr::RefCounterPtr<LocObject>>& objects,
                                std::vector<int>& indices);
  // Sets the enabled state on every object found for the id in argument 1; an unknown id changes
  // nothing.
  static void EnableActionRemarkImpl(lua_State* L, bool enable);
};

// Selects the remark on each object that has it, which can be several across a location and its
// parallax twin.
class ScriptFunctionSelectActionRemark : public ScriptFunctionActionRemark {
public:
  const char* GetName() const override { return "SelectActionRemark"; }
  LuaFunction GetFunction() const override { return &Guarded<&SelectActionRemark>; }
  static int SelectActionRemark(lua_State* L);
};

// Counterpart of DisableActionRemark: same lookup, with the flag set to true.
class ScriptFunctionEnableActionRemark : public ScriptFunctionActionRemark {
public:
  const char* GetName() const override { return "EnableActionRemark"; }
  LuaFunction GetFunction() const override { return &Guarded<&EnableActionRemark>; }
  static int EnableActionRemark(lua_State* L);
};

// Passes false to the shared code; it leaves the selection call alone.
class ScriptFunctionDisableActionRemark : public ScriptFunctionActionRemark {
public:
  const char* GetName() const override { return "DisableActionRemark"; }
  LuaFunction GetFunction() const override { return &Guarded<&DisableActionRemark>; }
  static int DisableActionRemark(lua_State* L);
};

} // namespace DelveCore
