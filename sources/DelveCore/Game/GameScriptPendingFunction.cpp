/*
 * Stands in for script functions that have no implementation yet: one shared Lua callback warns
 * once per called name and gives the script no values.
 */
#include <DelveCore/Game/GameScriptPendingFunction.h>

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>

#include <lua.hpp>

#include <set>
#include <string>

namespace DelveCore {

LuaFunction ScriptFunctionPending::GetFunction() const {
  return &Guarded<&Pending>;
}

LuaFunction ScriptFunctionPending::GetBeforeCheckpointFunction() const {
  return m_liveWhileSearching ? GetFunction() : ScriptFunction::GetBeforeCheckpointFunction();
}

int ScriptFunctionPending::Pending(lua_State* L) {
  // Static, so the names outlive the Lua state and a newly started script does not repeat a
  // warning.
  static std::set<std::string> logged;
  lua_Debug call;
  // Stays "?" when Lua has no name for the call.
  std::string name = "?";
  if (lua_getstack(L, 0, &call) && lua_getinfo(L, "n", &call) && call.name)
    name = call.name;
  if (logged.insert(name).second)
    tsr::LogStream(tsr::e_LogRecord_Warning)
        << L"Script function '" << tsr::CharConv::AToW(name) << L"' is not available yet." << std::endl;
  return 0;
}

} // namespace DelveCore
