#pragma once

#include <Tessera/Nucleus/RefCounter.h>

#include <string>

struct lua_State;

namespace tsr {

// One Lua interpreter state with a loaded chunk. Scripts get the libraries
// base (without dofile, loadfile and load), string, table, math and coroutine.
class LuaMachine : public RefCounter {
public:
  LuaMachine();
  ~LuaMachine() override;
  LuaMachine(const LuaMachine&) = delete;
  LuaMachine& operator=(const LuaMachine&) = delete;

  lua_State* GetState() const { return m_state; }
  bool IsRunning() const { return m_running; }

  // Status of lua_load; pushes the chunk, or the error message on failure.
  int LoadScript(const std::string& script);
  // Runs the chunk on top of the stack. False when already running (nothing
  // touched) or when the script failed (error text filled, message popped).
  bool Execute(int results, std::wstring* error = nullptr);

  static bool Create(const std::string& script, RefCounterPtr<LuaMachine>& machine, std::wstring* error = nullptr);
  static bool CheckSyntax(const std::string& script, std::wstring* error = nullptr);

private:
  lua_State* m_state = nullptr;
  bool m_running = false;
};

} // namespace tsr
