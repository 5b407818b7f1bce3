/*
 * Gives native script functions their common ground over the Lua C API. Pointers to the runner and
 * the script sit in the Lua registry, so a function that receives nothing but a lua_State can
 * reach the game through GetRunner and GetScript; SetGlobals has to run on that state first.
 * Argument readers turn Lua values into wide strings and booleans, and failures leave as Lua
 * errors that carry a text.
 */
#include <DelveCore/Game/GameScriptFunction.h>

#include <Tessera/Nucleus/CharConv.h>

#include <lua.hpp>

namespace DelveCore {

namespace {

const char* const c_RunnerKey = "GameRunnerPtr";
const char* const c_ScriptKey = "GameScriptPtr";

// Pops the value it fetched, so the caller's stack is unchanged; an unset key reads as nil and
// comes back as null.
void* GetRegistryPointer(lua_State* L, const char* key) {
  lua_getfield(L, LUA_REGISTRYINDEX, key);
  void* pointer = lua_islightuserdata(L, -1) ? lua_touserdata(L, -1) : nullptr;
  lua_pop(L, 1);
  return pointer;
}

} // namespace

LuaFunction ScriptFunction::GetBeforeCheckpointFunction() const {
  return &NopFunction;
}

int ScriptFunction::NopFunction(lua_State*) {
  return 0;
}

int ScriptFunction::EndScriptFunction(lua_State* L) {
  LuaException(L, "scriptbreak");
}

void ScriptFunction::SetGlobals(lua_State* L, GameRunner& runner, GameScript& script) {
  // A light userdata is a bare address: Lua neither owns nor collects the object, so runner and
  // script must outlive their use by scripts.
  lua_pushlightuserdata(L, &runner);
  lua_setfield(L, LUA_REGISTRYINDEX, c_RunnerKey);
  lua_pushlightuserdata(L, &script);
  lua_setfield(L, LUA_REGISTRYINDEX, c_ScriptKey);
}

GameRunner& ScriptFunction::GetRunner(lua_State* L) {
  void* runner = GetRegistryPointer(L, c_RunnerKey);
  if (!runner)
    LuaException(L, "GameRunnerPtr was not set.");
  return *static_cast<GameRunner*>(runner);
}

GameScript& ScriptFunction::GetScript(lua_State* L) {
  void* script = GetRegistryPointer(L, c_ScriptKey);
  if (!script)
    LuaException(L, "GameScriptPtr was not set.");
  return *static_cast<GameScript*>(script);
}

void ScriptFunction::LuaException(lua_State* L, const std::string& text) {
  lua_pushlstring(L, text.data(), text.size());
  lua_error(L);
  throw tsr::Exception(L"lua_error returned"); // never reached
}

std::wstring ScriptFunction::CheckUtf8(lua_State* L, int index) {
  std::size_t length = 0;
  const char* text = luaL_checklstring(L, index, &length);
  return tsr::CharConv::U8ToW(std::string(text, length));
}

std::wstring ScriptFunction::OptUtf8(lua_State* L, int index, const std::wstring& fallback) {
  if (lua_isnoneornil(L, index))
    return fallback;
  return CheckUtf8(L, index);
}

std::wstring ScriptFunction::CheckBytes(lua_State* L, int index) {
  std::size_t length = 0;
  const char* text = luaL_checklstring(L, index, &length);
  return tsr::CharConv::AToW(text, length);
}

std::wstring ScriptFunction::OptBytes(lua_State* L, int index, const std::wstring& fallback) {
  if (lua_isnoneornil(L, index))
    return fallback;
  return CheckBytes(L, index);
}

bool ScriptFunction::OptBoolTrue(lua_State* L, int index) {
  // With index 2, f(x) has a top of 1 and gives true, while f(x, nil) has a top of 2 and gives
  // false.
  if (lua_gettop(L) < index)
    return true;
  return lua_toboolean(L, index) != 0;
}

bool ScriptFunction::ToBool(lua_State* L, int index) {
  return lua_toboolean(L, index) != 0;
}

void ScriptFunction::PushErrorText(lua_State* L, const std::wstring& text) {
  lua_pushstring(L, tsr::CharConv::WToU8(text).c_str());
}

void ScriptFunction::PushErrorText(lua_State* L, const char* text) {
  lua_pushstring(L, text);
}

int ScriptFunction::RaiseError(lua_State* L) {
  // Takes the value on top of the stack as the error, so PushErrorText must run first. Guarded
  // calls it after its catch blocks, when the C++ exception has already been destroyed.
  return lua_error(L);
}

} // namespace DelveCore
