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
  ASSERT_EQ(lua_gettop(L), 1);
  EXPECT_STREQ(lua_tostring(L, -1), "done");

  ASSERT_TRUE(LuaMachine::Create("error('caf\xC3\xA9 broke')", machine));
  std::wstring error;
  EXPECT_FALSE(machine->Execute(0, &error));
  EXPECT_NE(error.find(L"caf\u00e9 broke"), std::wstring::npos) << error;
  EXPECT_EQ(lua_gettop(machine->GetState()), 0);

  ASSERT_TRUE(LuaMachine::Create("", machine));
  EXPECT_TRUE(machine->Execute(0));
}

namespace {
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
  lua_pushcclosure(L, ReEnter, 1);
  lua_setglobal(L, "again");
  ASSERT_TRUE(machine->Execute(1));
  EXPECT_FALSE(lua_toboolean(L, -1));
}

TEST(LuaMachine, ScriptsGetOnlyTheSafeLibraries) {
  struct Case {
    const char* expression;
    bool present;
  };
  const Case cases[] = {
      {"print", true},     {"string.format", true}, {"table.insert", true}, {"math.floor", true},
      {"coroutine.resume", true}, {"pcall", true},  {"os", false},          {"io", false},
      {"require", false},  {"package", false},      {"debug", false},       {"dofile", false},
      {"loadfile", false}, {"load", false},
  };
  for (const auto& c : cases) {
    RefCounterPtr<LuaMachine> machine;
    ASSERT_TRUE(LuaMachine::Create(std::string("return ") + c.expression + " ~= nil", machine));
    ASSERT_TRUE(machine->Execute(1));
    EXPECT_EQ(lua_toboolean(machine->GetState(), -1) != 0, c.present) << c.expression;
  }
  RefCounterPtr<LuaMachine> machine;
  ASSERT_TRUE(LuaMachine::Create("os.execute('true')", machine));
  EXPECT_FALSE(machine->Execute(0));
}
