#pragma once

#include <DelveCore/Game/GameScriptFunction.h>

namespace DelveCore {

// The character's remarks in the interface.

class ScriptFunctionRemark : public ScriptFunction {
public:
  const char* GetName() const override { return "Remark"; }
  LuaFunction GetFunction() const override { return &Guarded<&Remark>; }
  static int Remark(lua_State* L);
};

class ScriptFunctionCloseRemark : public ScriptFunction {
public:
  const char* GetName() const override { return "CloseRemark"; }
  LuaFunction GetFunction() const override { return &Guarded<&CloseRemark>; }
  static int CloseRemark(lua_State* L);
};

// An arrow at an interface or location object until the next remark.
class ScriptFunctionTutorArrow : public ScriptFunction {
public:
  const char* GetName() const override { return "TutorArrow"; }
  LuaFunction GetFunction() const override { return &Guarded<&TutorArrow>; }
  static int TutorArrow(lua_State* L);
};

} // namespace DelveCore
