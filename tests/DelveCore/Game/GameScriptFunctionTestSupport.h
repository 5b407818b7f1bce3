#pragma once
// Level-script functions over the demo data in a real window: a game screen
// with the interface double, a runner showing the entered location, and a
// Lua state with the level-script functions registered (live or as they act
// while a replay searches for its checkpoint). Frames are
// calculated by hand on the fixed step.
#include "DelveCore/Game/GameDemoFixture.h"
#include "DelveCore/Game/GameScreenTestSupport.h"
#include "Support/DemoWindowFixture.h"
#include "Support/LocaleDoubles.h"

#include <DelveCore/Game/GameExtraSettingsObserver.h>
#include <DelveCore/Game/GameRunner.h>
#include <DelveCore/Game/GameScript.h>
#include <DelveCore/Location/LocFindOperations.h>
#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Data/Locale.h>
#include <Tessera/Lua/LuaMachine.h>
#include <Tessera/Nucleus/CharConv.h>

#include <lua.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace scripttest {

using tsr::RefCounterPtr;

class ScriptFunctionFixture : public gamedemo::GameDemoFixture {
protected:
  void SetUp() override {
    GameDemoFixture::SetUp();
    if (!HasFatalFailure())
      screen->SetActive(true);
  }
  void TearDown() override {
    machine = nullptr;
    if (shown)
      shown->EndLocationLoop();
    shown = nullptr;
    GameDemoFixture::TearDown();
  }

  // Shows the location, starts the loop of play and a new Lua state with the
  // functions: their live forms, or their forms before the checkpoint.
  DelveCore::Location& Enter(const std::wstring& name, bool beforeCheckpoint = false) {
    if (shown)
      shown->EndLocationLoop();
    state->SetCurrentLocation(name);
    shown = state->GetCurrentLocation();
    runner->CacheLocations(tsr::ProgressInfo::NoProgress());
    screen->SetLocation(runner->GetCurrentLocationScreen());
    // As while a level script runs: the location loop goes on and the screen is active.
    shown->BeginLocationLoop();
    runner->GetCurrentLocationScreen()->SetActive(true);
    screen->BeginScreenLoop();
    screen->InitScreenLoop(false);
    machine = new tsr::LuaMachine;
    lua_State* L = machine->GetState();
    if (beforeCheckpoint)
      script->RegisterFunctionsCheckpointSearch(L);
    else
      script->RegisterFunctions(L);
    DelveCore::ScriptFunction::SetGlobals(L, *runner, *script);
    return *state->GetCurrentLocation();
  }
  // The chunk's error text; empty when it ran through.
  std::string Run(const std::string& chunk) {
    std::wstring error;
    if (machine->LoadScript(chunk) != 0) {
      ADD_FAILURE() << "syntax: " << chunk;
      return "syntax";
    }
    return machine->Execute(0, &error) ? std::string() : tsr::CharConv::WToU8(error);
  }
  // A global the chunk left behind, as Lua's text ("nil" for nil).
  std::string Global(const char* name) {
    lua_State* L = machine->GetState();
    lua_getglobal(L, name);
    std::string text = lua_isnil(L, -1)       ? "nil"
                       : lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false")
                                              : lua_tostring(L, -1);
    lua_pop(L, 1);
    return text;
  }
  // One frame of play on the fixed step.
  void Frame() {
    for (tsr::Screen* ticked :
         {static_cast<tsr::Screen*>(screen.Get()), static_cast<tsr::Screen*>(screen->GetLocationScreen())})
      if (ticked)
        ticked->GetClock().SetFrameTime(static_cast<float>(tsr::FixedStepClock::c_FrameStep));
    screen->CalcScene();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i)
      Frame();
  }
  // Frames until the condition holds: how many it took, or -1 after the limit.
  int FramesUntil(const std::function<bool()>& done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done())
        return i;
      Frame();
    }
    return done() ? limit : -1;
  }
  // The object of the location answering to the script id; fails without one.
  DelveCore::LocObject& Object(const std::wstring& id, const std::wstring& location = std::wstring()) {
    RefCounterPtr<DelveCore::LocObject> object;
    const RefCounterPtr<DelveCore::Location> where =
        location.empty() ? RefCounterPtr<DelveCore::Location>(state->GetCurrentLocation())
                         : state->GetLocationManager().FindLocation(location);
    if (!where || !DelveCore::FindObjectForScript(*where, id, object))
      throw std::runtime_error("no object " + runnertest::Narrow(id));
    return *object;
  }
  static tsr::PointT<float> Translation(const DelveCore::LocObject& object) {
    return object.GetImage()->Placement().GetTranslation();
  }
  bool Waited(const wchar_t* id) const { return screen->IsOpWaited(id); }

  RefCounterPtr<DelveCore::Location> shown;
  RefCounterPtr<tsr::LuaMachine> machine;
};

} // namespace scripttest
