#pragma once

#include <DelveCore/Game/GameScriptCustomAction.h>
#include <DelveCore/Game/GameScriptFunction.h>
#include <DelveCore/Game/GameWaitedOp.h>

#include <string>

namespace DelveCore {

// Over when its action is finished; its id is "custom_" and the action's name.
class CustomActionWaitedOp : public GameWaitedOp {
public:
  CustomActionWaitedOp(CustomAction& action, const std::wstring& id) : m_action(&action), m_id(id) {}
  const wchar_t* GetWaitedOpId() const override { return m_id.c_str(); }
  bool IsWaitedOpOver() override { return m_action->IsFinished(); }

private:
  tsr::RefCounterPtr<CustomAction> m_action;
  std::wstring m_id;
};

// "CustomAction"(name): runs the named action and waits until it is finished
// (no checkpoint); an unknown name does nothing. Returns nothing; in search
// mode it does nothing.
class ScriptFunctionCustomAction : public ScriptFunction {
public:
  const char* GetName() const override { return "CustomAction"; }
  LuaFunction GetFunction() const override { return &Guarded<&CustomAction>; }
  static int CustomAction(lua_State* L);
};

} // namespace DelveCore
