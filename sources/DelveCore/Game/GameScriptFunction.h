#pragma once

#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <exception>
#include <string>

struct lua_State;

namespace DelveCore {

class GameRunner;
class GameScript;

typedef int (*LuaFunction)(lua_State*);

// One native function of the level scripts, registered as a Lua global under
// its name: the live form, and the form used while a replay searches for its
// checkpoint (by default one that does nothing).
class ScriptFunction : public virtual tsr::VirtualRefCounter {
public:
  ~ScriptFunction() override = default;
  virtual const char* GetName() const = 0;
  virtual LuaFunction GetFunction() const = 0;
  virtual LuaFunction GetBeforeCheckpointFunction() const;

  // Does nothing and returns no values.
  static int NopFunction(lua_State* L);
  // The global "EndScript": raises the Lua error "scriptbreak".
  static int EndScriptFunction(lua_State* L);
  // Keeps the runner and the script where scripts cannot reach them (the
  // registry); GetRunner and GetScript raise "GameRunnerPtr was not set." and
  // "GameScriptPtr was not set." without them.
  static void SetGlobals(lua_State* L, GameRunner& runner, GameScript& script);
  static GameRunner& GetRunner(lua_State* L);
  static GameScript& GetScript(lua_State* L);
  // Ends the script when the game loop is over or a navigation was asked for
  // (a location, the main menu, game over): every wait checks it before it
  // runs the loop of play, so that a request made between two waits is not
  // lost, and again after it.
  static void EndScriptOnNavigation(lua_State* L);
  // Runs the loop of play while an operation with the id (empty: any) is
  // waited for or play is blocked; ends the script when the loop ends for
  // navigation. Counts a checkpoint afterwards when asked.
  static void RunWaitOp(lua_State* L, bool checkpoint, const std::wstring& id);
  // Raises a Lua error whose value is the text.
  [[noreturn]] static void LuaException(lua_State* L, const std::string& text);

  // Arguments, by position from 1. Texts: utf8 decodes UTF-8 (byte by byte
  // when it is not valid), bytes widens byte by byte. Checked readers raise
  // Lua's argument error; optional ones take the default for none or nil.
  static std::wstring CheckUtf8(lua_State* L, int index);
  static std::wstring OptUtf8(lua_State* L, int index, const std::wstring& fallback = std::wstring());
  static std::wstring CheckBytes(lua_State* L, int index);
  static std::wstring OptBytes(lua_State* L, int index, const std::wstring& fallback = std::wstring());
  // A boolean defaulting to true: true when fewer arguments were passed,
  // otherwise the truth of the argument (an explicit nil is false).
  static bool OptBoolTrue(lua_State* L, int index);
  // A boolean defaulting to false: the truth of the argument.
  static bool ToBool(lua_State* L, int index);

  // Every native function goes through this: a tsr::Exception or
  // std::exception becomes a Lua error with its message; Lua's own errors
  // pass untouched.
  template <LuaFunction Function> static int Guarded(lua_State* L) {
    try {
      return Function(L);
    } catch (const tsr::Exception& e) {
      PushErrorText(L, e.GetText());
    } catch (const std::exception& e) {
      PushErrorText(L, e.what());
    }
    return RaiseError(L);
  }

private:
  static void PushErrorText(lua_State* L, const std::wstring& text);
  static void PushErrorText(lua_State* L, const char* text);
  static int RaiseError(lua_State* L);
};

} // namespace DelveCore
