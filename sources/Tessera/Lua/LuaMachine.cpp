/*
 * Compiles Lua scripts and runs them in a state owned by the machine. LoadScript leaves a compiled
 * chunk on the stack and Execute calls what lies there, so the two go in that order. Create hands
 * out a machine with its chunk ready to run, while CheckSyntax compiles in a temporary one and
 * drops it. Coroutines share the state's globals; m_threads holds the registry reference that
 * keeps each one alive and whether it has finished.
 */
#include <Tessera/Lua/LuaMachine.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>

#include <lua.hpp>

namespace tsr {

namespace {

// The script is borrowed, so it must outlive the lua_load call that reads it.
struct ReaderState {
  const std::string* text;
  bool done;
};

// Lua calls a reader until it returns null or a size of zero. The first call gives the whole
// script, the second ends the load; an empty script ends it at the first call.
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
  // A library opener must be called through Lua, not as a plain C++ function, and takes the
  // library name as its argument.
  lua_pushcfunction(L, open);
  lua_pushstring(L, name);
  lua_call(L, 1, 0);
}

// Error values are converted from UTF-8; a value that is no string gives a
// description instead of nothing.
std::wstring ErrorText(lua_State* L, int index) {
  size_t length = 0;
  // Numbers are converted to text too; the explicit length keeps zero bytes inside a message.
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
  // The collector rests until the libraries are in place.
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
  // Leaves one value on the stack either way: the chunk on success, the message on failure.
  return lua_load(m_state, ReadWhole, &reader, nullptr);
}

bool LuaMachine::Execute(int results, std::wstring* error) {
  // Stops a native function called by the running script from entering Execute again; neither the
  // stack nor the error text is touched then.
  if (m_running)
    return false;
  m_running = true;
  // The call consumes the chunk, so another run needs another LoadScript. On success the results
  // stay on the stack for the caller.
  const int status = lua_pcall(m_state, 0, results, 0);
  m_running = false;
  if (status == 0)
    return true;
  if (error)
    *error = ErrorText(m_state, -1);
  lua_pop(m_state, 1);
  return false;
}

void LuaMachine::RegisterNative(const char* name, int (*function)(lua_State*)) {
  lua_pushcfunction(m_state, function);
  lua_setglobal(m_state, name);
}

void LuaMachine::PushErrorText(lua_State* L, const Exception& e) {
  lua_pushstring(L, CharConv::WToU8(e.GetText()).c_str());
}

// Takes the value on top of the stack as the error, so PushErrorText goes first; lua_error does
// not return.
int LuaMachine::RaiseError(lua_State* L) {
  return lua_error(L);
}

// The caller pushes the coroutine's function first. With f on the stack, lua_newthread makes it f,
// thread; luaL_ref takes the thread off into the registry; lua_xmove then moves f over to the new
// thread.
lua_State* LuaMachine::CreateThread() {
  lua_State* thread = lua_newthread(m_state);
  const int reference = luaL_ref(m_state, LUA_REGISTRYINDEX);
  lua_xmove(m_state, thread, 1);
  m_threads[thread] = Thread{reference, false};
  return thread;
}

void LuaMachine::ReleaseThread(lua_State* thread) {
  const auto it = m_threads.find(thread);
  if (it == m_threads.end())
    return;
  // Without the reference the collector may free the thread, so the pointer must not be used
  // afterwards.
  luaL_unref(m_state, LUA_REGISTRYINDEX, it->second.reference);
  m_threads.erase(it);
}

int LuaMachine::Resume(lua_State* thread, int arguments, std::wstring* error) {
  // A suspended coroutine goes on at once; any other must be one that has not
  // run yet: a finished one would call what it left on its stack.
  auto it = m_threads.end();
  if (lua_status(thread) != LUA_YIELD) {
    it = m_threads.find(thread);
    // The function lies below its arguments: a start with 2 arguments needs at least 3 values on
    // the stack.
    if ((it != m_threads.end() && it->second.finished) || lua_gettop(thread) <= arguments) {
      if (error)
        *error = L"cannot resume dead coroutine";
      return LUA_ERRRUN;
    }
  }
  const int status = lua_resume(thread, arguments);
  if (status == LUA_YIELD)
    return status;
  if (it == m_threads.end())
    it = m_threads.find(thread);
  // Set after an error as well as after a normal end, as neither can be resumed.
  if (it != m_threads.end())
    it->second.finished = true;
  if (status == 0)
    return status;
  if (error)
    *error = ErrorText(thread, -1);
  lua_pop(thread, 1);
  return status;
}

int LuaMachine::Yield(lua_State* L, int results) {
  return lua_yield(L, results);
}

bool LuaMachine::Create(const std::string& script, RefCounterPtr<LuaMachine>& machine, std::wstring* error) {
  RefCounterPtr<LuaMachine> created(new LuaMachine());
  if (created->LoadScript(script) != 0) {
    if (error)
      *error = ErrorText(created->m_state, -1);
    lua_pop(created->m_state, 1);
    return false;
  }
  // Assigned on success alone, so a failed compile leaves the caller's pointer as it was.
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
