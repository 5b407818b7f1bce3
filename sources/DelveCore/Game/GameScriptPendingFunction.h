#pragma once

#include <DelveCore/Game/GameScriptFunction.h>

namespace DelveCore {

// A library function that is not built yet: live it logs once per name that
// it is not available and returns no values; in search mode it does nothing,
// or acts as live when asked to.
class ScriptFunctionPending : public ScriptFunction {
public:
  ScriptFunctionPending(const char* name, bool liveWhileSearching = false)
      : m_name(name), m_liveWhileSearching(liveWhileSearching) {}

  const char* GetName() const override { return m_name; }
  LuaFunction GetFunction() const override;
  LuaFunction GetBeforeCheckpointFunction() const override;

  // The name is the one the script called it by.
  static int Pending(lua_State* L);

private:
  const char* m_name;
  bool m_liveWhileSearching;
};

} // namespace DelveCore
