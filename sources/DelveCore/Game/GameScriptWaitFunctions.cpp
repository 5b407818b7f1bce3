/*
 * These functions let a Lua script hold the game until something happens, start or cheat the
 * level's task, choose the next level and open puzzles. Each reads its arguments from the Lua
 * stack, reaches the game through GetRunner and returns 0, as it leaves no results for the script.
 * Things to wait for are put on the game screen as waited ops, and RunWaitOp then does the
 * waiting. The Checkpoint variants neither wait nor add ops; they only pass the call on to
 * GameScript::CheckpointFunction. A wait and its variant must therefore read the checkpoint flag
 * from the same argument position.
 */
#include <DelveCore/Game/GameScriptWaitFunctions.h>

#include <DelveCore/Game/GameRunner.h>
#include <DelveCore/Game/GameScreen.h>
#include <DelveCore/Game/GameScript.h>
#include <DelveCore/Game/GameScriptEquipmentWaitedOp.h>
#include <DelveCore/Game/GameScriptMinigameOp.h>
#include <DelveCore/Game/GameScriptStateFlagWaitedOp.h>
#include <DelveCore/Game/GameState.h>
#include <DelveCore/Level/HOCollector.h>
#include <DelveCore/Level/HOCollectorFactory.h>
#include <DelveCore/Level/LevelScript.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationGameState.h>

#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/RendererClock.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Tools/ApplicationStatistics.h>

#include <lua.hpp>

namespace DelveCore {

namespace {

// The search variants of the waits with the checkpoint as second argument.
int CountWithSecondArgument(lua_State* L) {
  // The first argument is not looked at here, so a wrong id, flag, item or time shows up only when
  // the real wait runs.
  if (ScriptFunction::OptBoolTrue(L, 2))
    GameScript::CheckpointFunction(L);
  return 0;
}

// The id of "WaitOneOp" and "CancelWaitedOp": a text or a number.
std::string CheckId(lua_State* L) {
  // Lua turns a number argument into its text, so 7 gives "7"; a missing argument or another type
  // raises a Lua error. The length is passed on so that a text with embedded zeros is copied
  // whole.
  std::size_t length = 0;
  const char* id = luaL_checklstring(L, 1, &length);
  return std::string(id, length);
}

// The runtime of the current level's task, null without one.
tsr::RefCounterPtr<HOCollector> CreateLevelTask(GameState& state) {
  const tsr::RefCounterPtr<LevelScript> level = state.GetCurrentLevel();
  // This check also covers the call below: GetCurrentLocation throws without a current location,
  // but GetCurrentLevel has already given null in that case.
  if (!level || !level->GetHOTask())
    return nullptr;
  return HOCollectorFactory::CreateHOCollector(*state.GetCurrentLocation(), state.GetInventory(),
                                               *level->GetHOTask());
}

} // namespace

int ScriptFunctionRunHOTask::RunHOTask(lua_State* L) {
  GameRunner& runner = GetRunner(L);
  const tsr::RefCounterPtr<HOCollector> task = CreateLevelTask(runner.GetGameState());
  if (!task)
    return 0;
  tsr::RefCounterPtr<GameWaitedOp> op;
  // StartHOTask may leave op null. When it sets one, the op is only added to the screen; this call
  // does not wait, so the script has to do that with a wait of its own.
  runner.GetGameScreen().StartHOTask(*task, op);
  if (op)
    runner.GetGameScreen().AddWaitedOp(*op);
  return 0;
}

int ScriptFunctionCheatHOTask::CheatHOTask(lua_State* L) {
  if (const tsr::RefCounterPtr<HOCollector> task = CreateLevelTask(GetRunner(L).GetGameState()))
    task->CheatSolve();
  return 0;
}

int ScriptFunctionWaitOp::WaitOp(lua_State* L) {
  RunWaitOp(L, OptBoolTrue(L, 1), std::wstring());
  return 0;
}

int ScriptFunctionWaitOp::CheckpointWaitOp(lua_State* L) {
  if (OptBoolTrue(L, 1))
    GameScript::CheckpointFunction(L);
  return 0;
}

int ScriptFunctionWaitOneOp::WaitOneOp(lua_State* L) {
  const std::string id = CheckId(L);
  RunWaitOp(L, OptBoolTrue(L, 2), tsr::CharConv::AToW(id));
  return 0;
}

int ScriptFunctionWaitOneOp::CheckpointWaitOneOp(lua_State* L) {
  return CountWithSecondArgument(L);
}

int ScriptFunctionCancelWaitedOp::CancelWaitedOp(lua_State* L) {
  const std::string id = CheckId(L);
  GetRunner(L).GetGameScreen().CancelWaitedOp(tsr::CharConv::U8ToW(id));
  return 0;
}

int ScriptFunctionWaitForever::WaitForever(lua_State* L) {
  // The checkpoint comes before the wait, unlike in WaitTime, because nothing after the loop is
  // ever reached.
  if (OptBoolTrue(L, 1))
    GameScript::CheckpointFunction(L);
  GameRunner& runner = GetRunner(L);
  // Holding a reference keeps the screen alive while ShowMainScreen runs.
  const tsr::ScreenRefCounterPtr<GameScreen> screen = &runner.GetGameScreen();
  tsr::ScreenManager& manager = runner.GetScreenManager();
  // The loop has no exit of its own; it ends only when a call inside it leaves the function, which
  // is what EndScriptOnNavigation is there for.
  for (;;) {
    EndScriptOnNavigation(L);
    manager.ShowMainScreen(*screen, true, 0.0);
  }
}

int ScriptFunctionWaitState::WaitState(lua_State* L) {
  const std::wstring flag = CheckUtf8(L, 1);
  const bool checkpoint = OptBoolTrue(L, 2);
  GameRunner& runner = GetRunner(L);
  // Both arguments are read before this point, so a failure to read one leaves no op behind on the
  // screen. The flag's name serves as the op's condition and as the id given to RunWaitOp.
  const tsr::RefCounterPtr<GameWaitedOp> op = new StateFlagWaitedOp(runner.GetGameState(), flag);
  runner.GetGameScreen().AddWaitedOp(*op);
  RunWaitOp(L, checkpoint, flag);
  return 0;
}

int ScriptFunctionWaitState::CheckpointWaitState(lua_State* L) {
  return CountWithSecondArgument(L);
}

int ScriptFunctionWaitEquipment::WaitEquipment(lua_State* L) {
  const std::wstring item = CheckUtf8(L, 1);
  const bool checkpoint = OptBoolTrue(L, 2);
  GameRunner& runner = GetRunner(L);
  // Without equipment there is nothing to wait for.
  if (Equipment* equipment = runner.GetGameState().GetEquipment()) {
    const tsr::RefCounterPtr<GameWaitedOp> op = new EquipmentWaitedOp(*equipment, item);
    runner.GetGameScreen().AddWaitedOp(*op);
  }
  // Runs without equipment too, so that the checkpoint flag still takes effect. The id is the same
  // for every item.
  RunWaitOp(L, checkpoint, L"equipment");
  return 0;
}

int ScriptFunctionWaitEquipment::CheckpointWaitEquipment(lua_State* L) {
  return CountWithSecondArgument(L);
}

int ScriptFunctionWaitTime::WaitTime(lua_State* L) {
  double remaining = luaL_checknumber(L, 1);
  const bool checkpoint = OptBoolTrue(L, 2);
  GameRunner& runner = GetRunner(L);
  const tsr::ScreenRefCounterPtr<GameScreen> screen = &runner.GetGameScreen();
  tsr::ScreenManager& manager = runner.GetScreenManager();
  const tsr::RendererClock& clock = manager.GetContext().GetRenderer().GetMainClock();
  EndScriptOnNavigation(L);
  // ShowMainScreen may return before the time is up, so the time really spent is subtracted and
  // the rest is waited for: of 2.0 seconds, a return after 0.5 leaves 1.5 for the next round. A
  // time of zero or less skips the loop but still gets the navigation check above and the
  // checkpoint below.
  while (remaining > 0.0) {
    const float start = clock.GetTime();
    manager.ShowMainScreen(*screen, true, remaining);
    EndScriptOnNavigation(L);
    remaining -= clock.GetTime() - start;
  }
  if (checkpoint)
    GameScript::CheckpointFunction(L);
  return 0;
}

int ScriptFunctionWaitTime::CheckpointWaitTime(lua_State* L) {
  return CountWithSecondArgument(L);
}

int ScriptFunctionEnableLevel::EnableLevel(lua_State* L) {
  std::size_t length = 0;
  const char* text = luaL_checklstring(L, 1, &length);
  const std::string name(text, length);
  const std::wstring level = tsr::CharConv::U8ToW(name);
  GameState& state = GetRunner(L).GetGameState();
  tsr::RefCounterPtr<LevelScript> script;
  std::wstring locationName;
  // Both lookups come before any change, so an unknown name leaves the state as it was. The code
  // below relies on LuaException not returning, since it uses script and location without another
  // check.
  if (!state.FindLevelByName(level, script, &locationName))
    LuaException(L, "There is no level with name '" + name + "'.");
  const tsr::RefCounterPtr<Location> location = state.GetLocationManager().FindLocation(locationName);
  if (!location)
    LuaException(L, "There is no location for level '" + name + "'.");
  const bool ghost = script->GetWorld() == L"ghost-world";
  tsr::ApplicationStatistics::LogEvent(L"Activate level " + level, true);
  tsr::ApplicationStatistics::LogEvent(L"Level progress", {level}, false);
  location->GameState().SetCurrentLevel(ghost, level);
  state.SetNextLevel(script->GetWorld(), location->GetName());
  return 0;
}

int ScriptFunctionSetLevelHint::SetLevelHint(lua_State* L) {
  // EnableLevel clears the hint through SetNextLevel, so a script that wants both has to call
  // EnableLevel first.
  GetRunner(L).GetGameState().SetNextLevelHint(CheckUtf8(L, 1));
  return 0;
}

int ScriptFunctionSolveMinigame::SolveMinigame(lua_State* L) {
  const std::wstring kind = CheckUtf8(L, 1);
  GameRunner& runner = GetRunner(L);
  tsr::RefCounterPtr<MinigameLoader> loader;
  if (CreateLoader(kind, loader)) {
    try {
      const tsr::RefCounterPtr<GameWaitedOp> op = new GameScriptMinigameOp(runner, kind, *loader);
      runner.GetGameScreen().AddWaitedOp(*op);
    } catch (const tsr::Exception& e) {
      // The level goes on past a puzzle it cannot show, as past a skipped one.
      tsr::LogStream(tsr::e_LogRecord_Error)
          << L"The puzzle '" << kind << L"' could not be built and counts as skipped: " << e.GetText()
          << std::endl;
      // For the kind "Pipes" this sets the flag "Pipes_WasSkipped". An unknown kind, handled
      // below, is only logged and sets no flag.
      runner.GetGameState().SetStateFlag(kind + L"_WasSkipped", true);
    }
  } else {
    tsr::LogStream(tsr::e_LogRecord_Warning) << L"There is no puzzle kind '" << kind << L"'." << std::endl;
  }
  // Drops this function's reference before the wait, which can last long.
  loader = nullptr;
  // Reached on all three paths, built, failed or unknown, and with the checkpoint always on.
  // CheckpointSolveMinigame matches this by calling CheckpointFunction without reading a flag.
  RunWaitOp(L, true, std::wstring());
  return 0;
}

int ScriptFunctionSolveMinigame::CheckpointSolveMinigame(lua_State* L) {
  GameScript::CheckpointFunction(L);
  return 0;
}

} // namespace DelveCore
