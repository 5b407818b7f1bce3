#include <Tessera/Lua/LuaMachine.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>

#include <lua.hpp>

namespace tsr {

namespace {

struct ReaderState {
  const std::string* text;
  bool done;
};

const char* ReadWhole(lua_State*, void* data, size_t* size) {
  auto* state = static_cast<ReaderState*>(data);
  if (state->done) {
    *size = 0;
    return nullptr;
  }
  state->done = true;
  *size = state->text->size();
  return state->text->data();
}

void OpenLibrary(lua_State* L, lua_CFunction open, const char* name) {
  lua_pushcfunction(L, open);
  lua_pushstring(L, name);
  lua_call(L, 1, 0);
}

// Error values are converted from UTF-8; a value that is no string gives a
// description instead of nothing.
std::wstring ErrorText(lua_State* L, int index) {
  size_t length = 0;
  const char* text = lua_tolstring(L, index, &length);
  if (!text)
    return L"(error object is not a string)";
  return CharConv::U8ToW(std::string(text, length));
}

} // namespace

LuaMachine::LuaMachine() {
  m_state = luaL_newstate();
  if (!m_state)
    ExceptionStream() << L"Lua initialization failed." << ExceptionEnd;
  lua_gc(m_state, LUA_GCSTOP, 0);
  OpenLibrary(m_state, luaopen_base, ""); // also opens coroutine
  OpenLibrary(m_state, luaopen_table, LUA_TABLIBNAME);
  OpenLibrary(m_state, luaopen_string, LUA_STRLIBNAME);
  OpenLibrary(m_state, luaopen_math, LUA_MATHLIBNAME);
  for (const char* name : {"dofile", "loadfile", "load"}) {
    lua_pushnil(m_state);
    lua_setglobal(m_state, name);
  }
  lua_gc(m_state, LUA_GCRESTART, 0);
}

LuaMachine::~LuaMachine() {
  if (m_state)
    lua_close(m_state);
}

int LuaMachine::LoadScript(const std::string& script) {
  ReaderState reader{&script, false};
  return lua_load(m_state, ReadWhole, &reader, nullptr);
}

bool LuaMachine::Execute(int results, std::wstring* error) {
  if (m_running)
    return false;
  m_running = true;
  const int status = lua_pcall(m_state, 0, results, 0);
  m_running = false;
  if (status == 0)
    return true;
  if (error)
    *error = ErrorText(m_state, -1);
  lua_pop(m_state, 1);
  return false;
}

bool LuaMachine::Create(const std::string& script, RefCounterPtr<LuaMachine>& machine, std::wstring* error) {
  RefCounterPtr<LuaMachine> created(new LuaMachine());
  if (created->LoadScript(script) != 0) {
    if (error)
      *error = ErrorText(created->m_state, -1);
    lua_pop(created->m_state, 1);
    return false;
  }
  machine = created;
  return true;
}

bool LuaMachine::CheckSyntax(const std::string& script, std::wstring* error) {
  RefCounterPtr<LuaMachine> machine(new LuaMachine());
  const bool ok = machine->LoadScript(script) == 0;
  if (!ok && error)
    *error = ErrorText(machine->m_state, -1);
  lua_pop(machine->m_state, 1);
  return ok;
}

} // namespace tsr
