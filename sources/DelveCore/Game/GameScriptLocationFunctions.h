/*
 * Declares the script functions that act on locations, grouped under small base classes that hold
 * the shared lookup or change. A derived class adds the Lua name and a static entry point, wrapped
 * in Guarded so that C++ exceptions become Lua errors, and usually just calls its base with a
 * fixed flag. While a replay searches for its checkpoint these functions are no-ops, except for
 * capturing and releasing the flashlight, which return their live form.
 */
#pragma once

#include <DelveCore/Game/GameScriptObjectFunctions.h>

namespace DelveCore {

// Used only as a returned pointer, so the full definition is not needed here.
class LocAnimationCase;

// Passages found by script id in the current location or a named one.
class ScriptFunctionPassage : public ScriptFunction {
public:
  // Argument 1: the passage. Opening sets the shown-closed override to
  // showAs, closing the shown-open one.
  static void SetPassageOpen(lua_State* L, bool open, bool showAs);
  // The same with argument 2 naming the location (empty: the current one).
  static void SetPassageOpenEx(lua_State* L, bool open, bool showAs);
};

// Takes the passage id alone and always opens without the shown-as-closed override.
class ScriptFunctionOpenPassage : public ScriptFunctionPassage {
public:
  const char* GetName() const override { return "OpenPassage"; }
  LuaFunction GetFunction() const override { return &Guarded<&OpenPassage>; }
  static int OpenPassage(lua_State* L);
};

// Arguments are passage, location and an optional flag; a true flag opens the passage but lets it
// go on looking closed.
class ScriptFunctionOpenPassageEx : public ScriptFunctionPassage {
public:
  const char* GetName() const override { return "OpenPassageEx"; }
  LuaFunction GetFunction() const override { return &Guarded<&OpenPassageEx>; }
  static int OpenPassageEx(lua_State* L);
};

// Arguments are passage and an optional flag; a true flag closes the passage but lets it go on
// looking open.
class ScriptFunctionClosePassage : public ScriptFunctionPassage {
public:
  const char* GetName() const override { return "ClosePassage"; }
  LuaFunction GetFunction() const override { return &Guarded<&ClosePassage>; }
  static int ClosePassage(lua_State* L);
};

// Arguments are passage, location and the optional flag of ClosePassage, here in third place.
class ScriptFunctionClosePassageEx : public ScriptFunctionPassage {
public:
  const char* GetName() const override { return "ClosePassageEx"; }
  LuaFunction GetFunction() const override { return &Guarded<&ClosePassageEx>; }
  static int ClosePassageEx(lua_State* L);
};

// Derives from the object functions for their lookup of argument 1. A closed passage, a missing
// object or one of another type makes the call do nothing.
class ScriptFunctionGotoPassage : public ScriptFunctionObject {
public:
  const char* GetName() const override { return "GotoPassage"; }
  LuaFunction GetFunction() const override { return &Guarded<&GotoPassage>; }
  static int GotoPassage(lua_State* L);
};

// Leaves for the location named exactly by argument 1, with the ghost world set by argument 2. An
// empty or unknown name is ignored. As a no-op during the checkpoint search, a replayed call does
// not navigate again.
class ScriptFunctionGotoLocation : public ScriptFunction {
public:
  const char* GetName() const override { return "GotoLocation"; }
  LuaFunction GetFunction() const override { return &Guarded<&GotoLocation>; }
  static int GotoLocation(lua_State* L);
};

// Puts an exit block on the current location, with a required remark and an optional allowed text;
// it stays until it is replaced or removed.
class ScriptFunctionSetLocationExitBlock : public ScriptFunctionObject {
public:
  const char* GetName() const override { return "SetLocationExitBlock"; }
  LuaFunction GetFunction() const override { return &Guarded<&SetLocationExitBlock>; }
  static int SetLocationExitBlock(lua_State* L);
};

// Takes no arguments and may be called when no block is set, since it just writes the cleared
// state.
class ScriptFunctionRemoveLocationExitBlock : public ScriptFunctionObject {
public:
  const char* GetName() const override { return "RemoveLocationExitBlock"; }
  LuaFunction GetFunction() const override { return &Guarded<&RemoveLocationExitBlock>; }
  static int RemoveLocationExitBlock(lua_State* L);
};

// The portals of the current location.
class ScriptFunctionPortal : public ScriptFunction {
public:
  // Reads no arguments; the flag comes from the derived class and applies to each portal found.
  static void SetPortalOpen(lua_State* L, bool open);
};

// Makes the portals exist; a location without portals is left as it is.
class ScriptFunctionOpenPortal : public ScriptFunctionPortal {
public:
  const char* GetName() const override { return "OpenPortal"; }
  LuaFunction GetFunction() const override { return &Guarded<&OpenPortal>; }
  static int OpenPortal(lua_State* L);
};

// Makes the portals cease to exist, the reverse of OpenPortal.
class ScriptFunctionClosePortal : public ScriptFunctionPortal {
public:
  const char* GetName() const override { return "ClosePortal"; }
  LuaFunction GetFunction() const override { return &Guarded<&ClosePortal>; }
  static int ClosePortal(lua_State* L);
};

class ScriptFunctionAnimation : public ScriptFunction {
public:
  // Argument 1, "<animation>" or "<animation>/<case>": the case of the first
  // animation of the current location answering to the name (no case name:
  // the first case); null when there is none.
  static LocAnimationCase* GetAnimation(lua_State* L);
};

// Argument 2 is the frame to stop at, -1 when left out. Followed by ContinueAnimation, it plays a
// case in two parts: StartAnimation("door/open", 10) and later ContinueAnimation("door/open").
class ScriptFunctionStartAnimation : public ScriptFunctionAnimation {
public:
  const char* GetName() const override { return "StartAnimation"; }
  LuaFunction GetFunction() const override { return &Guarded<&StartAnimation>; }
  static int StartAnimation(lua_State* L);
};

// Needs the same name as the StartAnimation call it follows up, since both find the case by
// argument 1.
class ScriptFunctionContinueAnimation : public ScriptFunctionAnimation {
public:
  const char* GetName() const override { return "ContinueAnimation"; }
  LuaFunction GetFunction() const override { return &Guarded<&ContinueAnimation>; }
  static int ContinueAnimation(lua_State* L);
};

class ScriptFunctionParticleEffect : public ScriptFunction {
public:
  // Starts or stops the current location's particle effects named by argument 1.
  static void StartParticleEffectImpl(lua_State* L, bool start);
};

// Needs the effect name as argument 1; a current location without particles makes it do nothing.
class ScriptFunctionStartParticleEffect : public ScriptFunctionParticleEffect {
public:
  const char* GetName() const override { return "StartParticleEffect"; }
  LuaFunction GetFunction() const override { return &Guarded<&StartParticleEffect>; }
  static int StartParticleEffect(lua_State* L);
};

// Takes the same name that was given to StartParticleEffect.
class ScriptFunctionStopParticleEffect : public ScriptFunctionParticleEffect {
public:
  const char* GetName() const override { return "StopParticleEffect"; }
  LuaFunction GetFunction() const override { return &Guarded<&StopParticleEffect>; }
  static int StopParticleEffect(lua_State* L);
};

// Sets the night flag of the current location's game state from argument 1. A call without
// arguments counts as false and so turns night off.
class ScriptFunctionSetNight : public ScriptFunction {
public:
  const char* GetName() const override { return "SetNight"; }
  LuaFunction GetFunction() const override { return &Guarded<&SetNight>; }
  static int SetNight(lua_State* L);
};

// Works like SetNight on a separate flag; setting one does not call the setter of the other.
class ScriptFunctionSetDark : public ScriptFunction {
public:
  const char* GetName() const override { return "SetDark"; }
  LuaFunction GetFunction() const override { return &Guarded<&SetDark>; }
  static int SetDark(lua_State* L);
};

// The flashlight functions do nothing without a location screen (capture and
// release also without its night drawer). Acts while searching for the
// checkpoint too.
class ScriptFunctionCaptureFlashlight : public ScriptFunction {
public:
  const char* GetName() const override { return "CaptureFlashlight"; }
  LuaFunction GetFunction() const override { return &Guarded<&CaptureFlashlight>; }
  // Returns the same pointer as the live form in place of the inherited no-op, so a replay repeats
  // the capture.
  LuaFunction GetBeforeCheckpointFunction() const override { return GetFunction(); }
  static int CaptureFlashlight(lua_State* L);
};

// Acts while searching for the checkpoint too.
class ScriptFunctionReleaseFlashlight : public ScriptFunction {
public:
  const char* GetName() const override { return "ReleaseFlashlight"; }
  LuaFunction GetFunction() const override { return &Guarded<&ReleaseFlashlight>; }
  // Has to match CaptureFlashlight: if only the capture ran during the search, a replay past both
  // calls would leave the flashlight captured.
  LuaFunction GetBeforeCheckpointFunction() const override { return GetFunction(); }
  static int ReleaseFlashlight(lua_State* L);
};

// Arguments are x, y and an optional speed. Keeps the no-op during the search, so replayed moves
// add no effects or operations.
class ScriptFunctionMoveFlashlight : public ScriptFunction {
public:
  const char* GetName() const override { return "MoveFlashlight"; }
  LuaFunction GetFunction() const override { return &Guarded<&MoveFlashlight>; }
  static int MoveFlashlight(lua_State* L);
};

// Arguments are a sound and a location name, both optional and widened byte by byte, not decoded
// as UTF-8 like the names in GotoLocation.
class ScriptFunctionSetLocationExtraEnvironment : public ScriptFunction {
public:
  const char* GetName() const override { return "SetLocationExtraEnvironment"; }
  LuaFunction GetFunction() const override { return &Guarded<&SetLocationExtraEnvironment>; }
  static int SetLocationExtraEnvironment(lua_State* L);
};

} // namespace DelveCore
