// Level scripts through the Lua host against the bare Lua API: a native
// function registered through the host and called by a script, and a
// coroutine that a native function suspends, resumed through the host.
// Both sides are paired.
#include "Paired.h"

#include <Tessera/Lua/LuaMachine.h>

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <string>

namespace {

// waits never returns: every resume after the first makes wait() return the number that was passed
// in, so one coroutine serves all the timed resumes.
const char* const c_Script = R"(
function loop(n)
  local sum = 0
  for i = 1, n do sum = sum + native(i) end
  return sum
end
function waits()
  local sum = 0
  while true do sum = sum + wait() end
end)";
constexpr int kCalls = 100;

// With this function, loop(100) adds up 2, 4 and so on to 200 and returns 10100 on both sides.
int Twice(lua_State* L) {
  lua_pushnumber(L, 2 * luaL_checknumber(L, 1));
  return 1;
}

// The result of Yield has to be returned straight to Lua, as with lua_yield below; that is how the
// coroutine gets suspended.
int HostWait(lua_State* L) {
  return tsr::LuaMachine::Yield(L, 0);
}
int BareWait(lua_State* L) {
  return lua_yield(L, 0);
}

using paired::Clock;
using paired::Seconds;

// The host's machine and a bare state with the same script, loop chunk and
// coroutine.
struct States {
  tsr::RefCounterPtr<tsr::LuaMachine> machine;
  lua_State* bare = nullptr;
  int hostChunk = 0;
  int bareChunk = 0;
  lua_State* hostThread = nullptr;
  lua_State* bareThread = nullptr;

  bool Open() {
    // Execute(0) runs the main chunk, which defines the globals loop and waits; without it the
    // lookup of waits below would find nil.
    if (!tsr::LuaMachine::Create(c_Script, machine) || !machine->Execute(0))
      return false;
    lua_State* L = machine->GetState();
    machine->RegisterFunction<Twice>("native");
    machine->RegisterFunction<HostWait>("wait");
    const std::string call = "return loop(" + std::to_string(kCalls) + ")";
    machine->LoadScript(call);
    // luaL_ref pops the compiled chunk and keeps it in the registry, so the timed runs fetch it by
    // number and compile nothing.
    hostChunk = luaL_ref(L, LUA_REGISTRYINDEX);
    // The function must be on the stack before the thread is made, as it becomes the coroutine's
    // body; the bare side does this step with lua_xmove.
    lua_getglobal(L, "waits");
    hostThread = machine->CreateThread();

    bare = luaL_newstate();
    luaL_openlibs(bare);
    if (luaL_dostring(bare, c_Script) != 0)
      return false;
    lua_register(bare, "native", Twice);
    lua_register(bare, "wait", BareWait);
    luaL_loadstring(bare, call.c_str());
    bareChunk = luaL_ref(bare, LUA_REGISTRYINDEX);
    bareThread = lua_newthread(bare);
    // A lua_State pointer held in C++ does not keep a thread alive. The registry reference does,
    // and taking it also pops the thread from the stack.
    luaL_ref(bare, LUA_REGISTRYINDEX);
    lua_getglobal(bare, "waits");
    lua_xmove(bare, bareThread, 1);
    return true;
  }
  ~States() {
    // bare is still null when the host's script failed, but set when the bare script failed, so
    // both early returns of Open end here properly.
    if (bare)
      lua_close(bare);
  }

  double HostCalls() {
    const auto start = Clock::now();
    lua_State* L = machine->GetState();
    lua_rawgeti(L, LUA_REGISTRYINDEX, hostChunk);
    const bool ok = machine->Execute(1);
    benchmark::DoNotOptimize(lua_tonumber(L, -1));
    // The result is dropped after each run, so the stack does not grow from one iteration to the
    // next.
    lua_settop(L, 0);
    return ok ? Seconds(start) : -1;
  }
  double BareCalls() {
    const auto start = Clock::now();
    lua_rawgeti(bare, LUA_REGISTRYINDEX, bareChunk);
    const bool ok = lua_pcall(bare, 0, 1, 0) == 0;
    benchmark::DoNotOptimize(lua_tonumber(bare, -1));
    lua_settop(bare, 0);
    return ok ? Seconds(start) : -1;
  }
  double HostResumes() {
    const auto start = Clock::now();
    for (int i = 0; i < kCalls; ++i) {
      // The very first number starts waits, which takes no parameters and ignores it. Later ones
      // come out of wait(): the first 100 resumes leave sum at 1 + 2 + ... + 99 = 4950.
      lua_pushnumber(hostThread, i);
      if (machine->Resume(hostThread, 1) != LUA_YIELD)
        return -1;
    }
    return Seconds(start);
  }
  double BareResumes() {
    const auto start = Clock::now();
    for (int i = 0; i < kCalls; ++i) {
      lua_pushnumber(bareThread, i);
      if (lua_resume(bareThread, 1) != LUA_YIELD)
        return -1;
    }
    return Seconds(start);
  }
};

template <double (States::*Host)(), double (States::*Bare)()> void Paired(benchmark::State& state) {
  // The states are opened before the timed runs, so compiling the scripts is not measured, and
  // they live on through all iterations.
  States s;
  if (!s.Open()) {
    state.SkipWithError("script failed");
    return;
  }
  if (paired::Run(
          state, [&] { return (s.*Host)(); }, [&] { return (s.*Bare)(); }, "host", "bare", "ns", 1e9, kCalls))
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCalls);
}

void BM_LuaNativeCallHostVsBare(benchmark::State& state) {
  Paired<&States::HostCalls, &States::BareCalls>(state);
}
void BM_LuaResumeHostVsBare(benchmark::State& state) {
  Paired<&States::HostResumes, &States::BareResumes>(state);
}

BENCHMARK(BM_LuaNativeCallHostVsBare)->UseManualTime();
BENCHMARK(BM_LuaResumeHostVsBare)->UseManualTime();

} // namespace
