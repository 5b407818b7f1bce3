/*
 * Runs small scripts through LuaMachine and inspects the Lua stack afterwards. Create compiles a
 * script and leaves it on the stack as a chunk, and Execute runs that chunk and leaves the
 * requested number of results. Native functions are registered between the two, which works
 * because a script looks up its globals only when it runs. Errors come back as false or a status
 * with a wide-character message, and coroutines go through CreateThread, Resume and ReleaseThread.
 */
#include <Tessera/Lua/LuaMachine.h>

#include <gtest/gtest.h>
#include <lua.hpp>

using tsr::LuaMachine;
using tsr::RefCounterPtr;

TEST(LuaMachine, SyntaxErrorNamesTheLine) {
  RefCounterPtr<LuaMachine> machine;
  std::wstring error;
  EXPECT_FALSE(LuaMachine::Create("x = 1\ny = = 2\n", machine, &error));
  EXPECT_FALSE(machine);
  // Lua puts the chunk name and line before its message, so ":2:" points to the faulty second
  // line.
  EXPECT_NE(error.find(L":2:"), std::wstring::npos) << error;

  std::wstring syntax;
  EXPECT_FALSE(LuaMachine::CheckSyntax("x = 1\ny = = 2\n", &syntax));
  EXPECT_EQ(syntax, error);
  EXPECT_TRUE(LuaMachine::CheckSyntax("return 1"));
}

TEST(LuaMachine, ReturnValueStaysOnTheStackAndErrorsPopTheirMessage) {
  RefCounterPtr<LuaMachine> machine;
  ASSERT_TRUE(LuaMachine::Create("return 'done'", machine));
  ASSERT_TRUE(machine->Execute(1));
  lua_State* L = machine->GetState();
  // The chunk has been consumed, so the result is the only value on the stack.
  ASSERT_EQ(lua_gettop(L), 1);
  EXPECT_STREQ(lua_tostring(L, -1), "done");

  ASSERT_TRUE(LuaMachine::Create("error('caf\xC3\xA9 broke')", machine));
  std::wstring error;
  EXPECT_FALSE(machine->Execute(0, &error));
  // The script's message is UTF-8, where C3 A9 is one character, and must arrive as the single
  // wide character 00E9.
  EXPECT_NE(error.find(L"caf\u00e9 broke"), std::wstring::npos) << error;
  EXPECT_EQ(lua_gettop(machine->GetState()), 0);

  ASSERT_TRUE(LuaMachine::Create("", machine));
  EXPECT_TRUE(machine->Execute(0));
}

namespace {
// Calls Execute on the machine that is already running this function and hands its answer to the
// script.
int ReEnter(lua_State* L) {
  auto* machine = static_cast<LuaMachine*>(lua_touserdata(L, lua_upvalueindex(1)));
  lua_pushboolean(L, machine->Execute(0));
  return 1;
}
} // namespace

TEST(LuaMachine, ReEntryIsRefused) {
  RefCounterPtr<LuaMachine> machine;
  ASSERT_TRUE(LuaMachine::Create("return again()", machine));
  lua_State* L = machine->GetState();
  lua_pushlightuserdata(L, machine.Get());
  // The closure takes the pushed pointer as its upvalue 1 and lua_setglobal pops the closure, so
  // the chunk is on top again for Execute.
  lua_pushcclosure(L, ReEnter, 1);
  lua_setglobal(L, "again");
  // The outer run succeeds; only the inner call is refused, and its false is the script's result.
  ASSERT_TRUE(machine->Execute(1));
  EXPECT_FALSE(lua_toboolean(L, -1));
}

TEST(LuaMachine, ScriptsGetOnlyTheSafeLibraries) {
  struct Case {
    const char* expression;
    bool present;
  };
  const Case cases[] = {
      {"print", true},
      {"string.format", true},
      {"table.insert", true},
      {"math.floor", true},
      {"coroutine.resume", true},
      {"pcall", true},
      {"os", false},
      {"io", false},
      {"require", false},
      {"package", false},
      {"debug", false},
      {"dofile", false},
      {"loadfile", false},
      {"load", false},
  };
  for (const auto& c : cases) {
    RefCounterPtr<LuaMachine> machine;
    // A global that was not provided is nil, so the script returns false instead of failing.
    ASSERT_TRUE(LuaMachine::Create(std::string("return ") + c.expression + " ~= nil", machine));
    ASSERT_TRUE(machine->Execute(1));
    EXPECT_EQ(lua_toboolean(machine->GetState(), -1) != 0, c.present) << c.expression;
  }
  RefCounterPtr<LuaMachine> machine;
  ASSERT_TRUE(LuaMachine::Create("os.execute('true')", machine));
  // Compiling succeeds because the name is not looked up yet; the run fails on indexing nil.
  EXPECT_FALSE(machine->Execute(0));
}

namespace {
// Fails in two ways: luaL_checknumber raises an error of Lua's own, while a negative value throws
// a C++ exception, which must not pass through Lua as such.
int Half(lua_State* L) {
  const double value = luaL_checknumber(L, 1);
  if (value < 0)
    tsr::ExceptionStream() << L"Negative value " << value << L"." << tsr::ExceptionEnd;
  lua_pushnumber(L, value / 2);
  return 1;
}

// The yield has to be the return value: on resuming, this function is not continued, and wait()
// returns in the script with the values given to Resume.
int Wait(lua_State* L) {
  lua_pushstring(L, "waiting");
  return LuaMachine::Yield(L, 1);
}
} // namespace

TEST(LuaMachine, RegisteredFunctionsTurnExceptionsIntoLuaErrors) {
  RefCounterPtr<LuaMachine> machine;
  ASSERT_TRUE(LuaMachine::Create("local ok, message = pcall(half, -2)\n"
                                 "return half(8), ok, message, select(2, pcall(half, 'x'))",
                                 machine));
  machine->RegisterFunction<Half>("half");
  // Four results at indexes 1 to 4: 8 / 2 = 4, false, and two messages. select(2, ...) skips the
  // status that the last pcall returns first.
  ASSERT_TRUE(machine->Execute(4));
  lua_State* L = machine->GetState();
  EXPECT_EQ(4, lua_tonumber(L, 1));
  EXPECT_FALSE(lua_toboolean(L, 2));
  // An exact match: the exception's text arrives without a line prefix.
  EXPECT_STREQ("Negative value -2.", lua_tostring(L, 3));
  EXPECT_NE(std::string(lua_tostring(L, 4)).find("number expected"), std::string::npos); // Lua's own error
}

TEST(LuaMachine, CoroutinesYieldFromNativeFunctionsAndResumeToTheirEnd) {
  RefCounterPtr<LuaMachine> machine;
  ASSERT_TRUE(LuaMachine::Create("local first = ...\n"
                                 "local answer = wait()\n"
                                 "if answer == 'fail' then error('asked to fail') end\n"
                                 "return first .. answer",
                                 machine));
  machine->RegisterFunction<Wait>("wait");
  for (const char* answer : {"go", "fail"}) {
    lua_State* main = machine->GetState();
    // The copy is what the new thread runs.
    lua_pushvalue(main, 1); // the chunk stays for the next round
    lua_State* thread = machine->CreateThread();
    lua_pushstring(thread, "ready ");
    ASSERT_EQ(LUA_YIELD, machine->Resume(thread, 1));
    EXPECT_STREQ("waiting", lua_tostring(thread, -1));
    // Removes the yielded text, so that the answer is the only value passed on the next resume.
    lua_settop(thread, 0);
    lua_pushstring(thread, answer);
    std::wstring error;
    const int status = machine->Resume(thread, 1, &error);
    if (std::string(answer) == "go") {
      ASSERT_EQ(0, status) << error;
      EXPECT_STREQ("ready go", lua_tostring(thread, -1));
    } else {
      EXPECT_EQ(LUA_ERRRUN, status);
      EXPECT_NE(error.find(L"asked to fail"), std::wstring::npos) << error;
    }
    error.clear();
    // A thread that returned and one that failed are both refused with the same message.
    EXPECT_EQ(LUA_ERRRUN, machine->Resume(thread, 0, &error)); // finished
    EXPECT_EQ(L"cannot resume dead coroutine", error);
    machine->ReleaseThread(thread);
  }
}
