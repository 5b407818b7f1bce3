#pragma once

#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <map>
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

  // Registers a native function as a global. A tsr::Exception thrown by it
  // becomes a Lua error carrying its text; Lua errors pass untouched.
  template <int (*Function)(lua_State*)> void RegisterFunction(const char* name) {
    RegisterNative(name, &Guarded<Function>);
  }
  template <int (*Function)(lua_State*)> static int Guarded(lua_State* L) {
    try {
      return Function(L);
    } catch (const Exception& e) {
      PushErrorText(L, e);
    }
    return RaiseError(L);
  }

  // A coroutine that runs the function on top of the stack (popped); it is
  // kept alive until ReleaseThread or the machine goes.
  lua_State* CreateThread();
  void ReleaseThread(lua_State* thread);
  // Runs the coroutine with the arguments on its stack until it yields
  // (LUA_YIELD, the yielded values on its stack) or ends (0, its results on
  // its stack). Another status is an error: the text is filled and the
  // message popped; resuming a finished or running coroutine is one.
  int Resume(lua_State* thread, int arguments, std::wstring* error = nullptr);
  // For a native function: suspends the running coroutine, handing the top
  // results to the resumer ("return LuaMachine::Yield(L, n);").
  static int Yield(lua_State* L, int results);

  static bool Create(const std::string& script, RefCounterPtr<LuaMachine>& machine,
                     std::wstring* error = nullptr);
  static bool CheckSyntax(const std::string& script, std::wstring* error = nullptr);

private:
  void RegisterNative(const char* name, int (*function)(lua_State*));
  static void PushErrorText(lua_State* L, const Exception& e);
  static int RaiseError(lua_State* L);

  lua_State* m_state = nullptr;
  bool m_running = false;
  struct Thread {
    int reference; // keeps it alive in the registry
    bool finished;
  };
  std::map<lua_State*, Thread> m_threads;
};

} // namespace tsr
