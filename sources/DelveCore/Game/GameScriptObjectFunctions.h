/*
 * Declares the script functions for location objects and for the view of a location. Each concrete
 * class pairs the name a script uses with a static function that takes the Lua state, handed out
 * wrapped in Guarded. ScriptFunctionObject holds the shared lookups and the showing and hiding of
 * objects, which the object functions build on; the view functions derive from ScriptFunction
 * directly. The classes declare no data of their own: what they act on is reached through the
 * runner belonging to the Lua state.
 */
#pragma once

#include <DelveCore/Game/GameScriptFunction.h>

#include <Tessera/Nucleus/RefCounter.h>

namespace DelveCore {

class GameWaitedOp;
class LocObject;

// Script functions on single location objects, found by their script id.
class ScriptFunctionObject : public ScriptFunction {
public:
  // The first object of the current location answering to the text at the
  // position; null when none.
  static tsr::RefCounterPtr<LocObject> GetLocObject(lua_State* L, int index);
  // The same in the location named at index + 1; null for a missing location.
  static tsr::RefCounterPtr<LocObject> GetLocObjectEx(lua_State* L, int index);
  // Shows or hides the object at once, or fading with a wait in the list when
  // its picture is on the shown location screen.
  static void ShowObject(lua_State* L, LocObject& object, bool show, bool fade);

protected:
  // The wait for an object fading in (show) or out: it sets the object's
  // existence to show when the fade is over or when it is dropped.
  static tsr::RefCounterPtr<GameWaitedOp> CreateShowObjectWaitOp(LocObject& object, bool show);
};

// Arguments: object id, fade flag. The object is not destroyed; its existence is set to false, so
// DisplayObject can bring it back.
class ScriptFunctionRemoveObject : public ScriptFunctionObject {
public:
  const char* GetName() const override { return "RemoveObject"; }
  // The static function is a template argument, so each one gets its own instance of Guarded, and
  // Lua receives a plain function pointer with no object attached.
  LuaFunction GetFunction() const override { return &Guarded<&RemoveObject>; }
  static int RemoveObject(lua_State* L);
};

// Arguments: object id, location name, fade flag. The fade takes effect only if the named location
// is the one on screen.
class ScriptFunctionRemoveObjectEx : public ScriptFunctionObject {
public:
  const char* GetName() const override { return "RemoveObjectEx"; }
  LuaFunction GetFunction() const override { return &Guarded<&RemoveObjectEx>; }
  static int RemoveObjectEx(lua_State* L);
};

// Arguments: object id, fade flag. Shares its implementation with RemoveObject and differs in the
// existence it sets.
class ScriptFunctionDisplayObject : public ScriptFunctionObject {
public:
  const char* GetName() const override { return "DisplayObject"; }
  LuaFunction GetFunction() const override { return &Guarded<&DisplayObject>; }
  static int DisplayObject(lua_State* L);
};

// Arguments: object id, location name, fade flag.
class ScriptFunctionDisplayObjectEx : public ScriptFunctionObject {
public:
  const char* GetName() const override { return "DisplayObjectEx"; }
  LuaFunction GetFunction() const override { return &Guarded<&DisplayObjectEx>; }
  static int DisplayObjectEx(lua_State* L);
};

// Acts while searching for the checkpoint too.
class ScriptFunctionActivateObject : public ScriptFunctionObject {
public:
  const char* GetName() const override { return "ActivateObject"; }
  LuaFunction GetFunction() const override { return &Guarded<&ActivateObject>; }
  // Returns the same function as GetFunction, so a call before the checkpoint has the same effect
  // as one after it.
  LuaFunction GetBeforeCheckpointFunction() const override { return GetFunction(); }
  static int ActivateObject(lua_State* L);
};

// Arguments: object id, x, y and an optional time that defaults to 0. Both coordinates are
// required once the object is found.
class ScriptFunctionMoveObject : public ScriptFunctionObject {
public:
  const char* GetName() const override { return "MoveObject"; }
  LuaFunction GetFunction() const override { return &Guarded<&MoveObject>; }
  static int MoveObject(lua_State* L);
};

// Arguments: id of the object to move, id of the destination object, optional time. Both objects
// are sought in the current location, and nothing happens if either is missing.
class ScriptFunctionMoveObjectByObject : public ScriptFunctionObject {
public:
  const char* GetName() const override { return "MoveObjectByObject"; }
  LuaFunction GetFunction() const override { return &Guarded<&MoveObjectByObject>; }
  static int MoveObjectByObject(lua_State* L);
};

// Arguments: object id, value, optional time. This zooms a single object; the view is zoomed by
// ScriptFunctionZoom.
class ScriptFunctionZoomObject : public ScriptFunctionObject {
public:
  const char* GetName() const override { return "ZoomObject"; }
  LuaFunction GetFunction() const override { return &Guarded<&ZoomObject>; }
  static int ZoomObject(lua_State* L);
};

// Arguments: object id, alpha value, optional time. Unlike DisplayObject and RemoveObject with a
// fade, it goes through an alpha effect with a target value and does not set the object's
// existence itself.
class ScriptFunctionFadeObject : public ScriptFunctionObject {
public:
  const char* GetName() const override { return "FadeObject"; }
  LuaFunction GetFunction() const override { return &Guarded<&FadeObject>; }
  static int FadeObject(lua_State* L);
};

// Arguments: object id, value, optional time. A second rotation replaces the wait for the first,
// but leaves waits for moves or fades of the object alone.
class ScriptFunctionRotateObject : public ScriptFunctionObject {
public:
  const char* GetName() const override { return "RotateObject"; }
  LuaFunction GetFunction() const override { return &Guarded<&RotateObject>; }
  static int RotateObject(lua_State* L);
};

// Arguments: object id, angle, period, optional time. Angle and period are required, and a period
// below 1 counts as 1.
class ScriptFunctionSwayObject : public ScriptFunctionObject {
public:
  const char* GetName() const override { return "SwayObject"; }
  LuaFunction GetFunction() const override { return &Guarded<&SwayObject>; }
  static int SwayObject(lua_State* L);
};

// Acts while searching for the checkpoint too.
class ScriptFunctionSetObjectLinearInterpolation : public ScriptFunctionObject {
public:
  const char* GetName() const override { return "SetObjectLinearInterpolation"; }
  LuaFunction GetFunction() const override { return &Guarded<&SetObjectLinearInterpolation>; }
  LuaFunction GetBeforeCheckpointFunction() const override { return GetFunction(); }
  static int SetObjectLinearInterpolation(lua_State* L);
};

// Arguments: object id and an optional flag, true by default, for the inventory. The object is
// made existing first, so a hidden one can be collected too.
class ScriptFunctionCollectObject : public ScriptFunctionObject {
public:
  const char* GetName() const override { return "CollectObject"; }
  LuaFunction GetFunction() const override { return &Guarded<&CollectObject>; }
  static int CollectObject(lua_State* L);
};

// Arguments: id of the LocDrop, then the text naming the member to drop on it. The order matters,
// as the first object is the target and not the thing dropped.
class ScriptFunctionDropObject : public ScriptFunctionObject {
public:
  const char* GetName() const override { return "DropObject"; }
  LuaFunction GetFunction() const override { return &Guarded<&DropObject>; }
  static int DropObject(lua_State* L);
};

// Takes the same arguments as DropObject and calls Undrop on the target with the member's name.
class ScriptFunctionUndropObject : public ScriptFunctionObject {
public:
  const char* GetName() const override { return "UndropObject"; }
  LuaFunction GetFunction() const override { return &Guarded<&UndropObject>; }
  static int UndropObject(lua_State* L);
};

// Arguments: object id and an optional flag, true by default; false turns the advice off.
class ScriptFunctionShowObjectAdvice : public ScriptFunctionObject {
public:
  const char* GetName() const override { return "ShowObjectAdvice"; }
  LuaFunction GetFunction() const override { return &Guarded<&ShowObjectAdvice>; }
  static int ShowObjectAdvice(lua_State* L);
};

// Arguments: object id, location name, optional flag. The flag moves to position 3 because the
// name takes position 2.
class ScriptFunctionShowObjectAdviceEx : public ScriptFunctionObject {
public:
  const char* GetName() const override { return "ShowObjectAdviceEx"; }
  LuaFunction GetFunction() const override { return &Guarded<&ShowObjectAdviceEx>; }
  static int ShowObjectAdviceEx(lua_State* L);
};

// The view of the runner's location screen.
class ScriptFunctionIsWithParallax : public ScriptFunction {
public:
  const char* GetName() const override { return "IsWithParallax"; }
  LuaFunction GetFunction() const override { return &Guarded<&IsWithParallax>; }
  static int IsWithParallax(lua_State* L);
};

// Arguments: factor, object id, optional speed word. The factor comes first here, unlike in
// ZoomObject.
class ScriptFunctionZoom : public ScriptFunction {
public:
  const char* GetName() const override { return "Zoom"; }
  LuaFunction GetFunction() const override { return &Guarded<&Zoom>; }
  static int Zoom(lua_State* L);
};

// Arguments: object id, optional speed word. It acts only while the location screen has parallax.
class ScriptFunctionEnsureVisible : public ScriptFunction {
public:
  const char* GetName() const override { return "EnsureVisible"; }
  LuaFunction GetFunction() const override { return &Guarded<&EnsureVisible>; }
  static int EnsureVisible(lua_State* L);
};

} // namespace DelveCore
