// A script calling a registered native function: through the Lua host
// (tsr::LuaMachine, native wrapped so that a tsr::Exception becomes a Lua
// error) against the same through the bare Lua API.
#include <Tessera/Lua/LuaMachine.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <string>

namespace {

const char* const c_Script = R"(
function loop(n)
  local sum = 0
  for i = 1, n do sum = sum + native(i) end
  return sum
end)";
constexpr int kCalls = 100;

int Twice(lua_State* L) {
  lua_pushnumber(L, 2 * luaL_checknumber(L, 1));
  return 1;
}

// The form every native function of the host takes.
int HostTwice(lua_State* L) {
  try {
    return Twice(L);
  } catch (const tsr::Exception& e) {
    lua_pushstring(L, tsr::CharConv::WToU8(e.GetText()).c_str());
  }
  return lua_error(L);
}

void BM_HostNativeCall(benchmark::State& state) {
  tsr::RefCounterPtr<tsr::LuaMachine> machine;
  if (!tsr::LuaMachine::Create(c_Script, machine) || !machine->Execute(0)) {
    state.SkipWithError("script failed");
    return;
  }
  lua_State* L = machine->GetState();
  lua_register(L, "native", HostTwice);
  // The chunk run by Execute: one call of loop.
  machine->LoadScript("return loop(" + std::to_string(kCalls) + ")");
  const int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
    if (!machine->Execute(1)) {
      state.SkipWithError("call failed");
      return;
    }
    benchmark::DoNotOptimize(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}

void BM_BareNativeCall(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  if (luaL_dostring(L, c_Script) != 0) {
    state.SkipWithError("script failed");
    lua_close(L);
    return;
  }
  lua_register(L, "native", Twice);
  luaL_loadstring(L, ("return loop(" + std::to_string(kCalls) + ")").c_str());
  const int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
    if (lua_pcall(L, 0, 1, 0) != 0) {
      state.SkipWithError("call failed");
      break;
    }
    benchmark::DoNotOptimize(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
  lua_close(L);
}

BENCHMARK(BM_HostNativeCall);
BENCHMARK(BM_BareNativeCall);

} // namespace
