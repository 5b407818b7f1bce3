// Level scripts over the demo data in a real window: the checkpoints a
// chunk stores as it goes, the demo garden's script, and the level jump
// through the demo cheat scripts.
#include "DelveCore/Game/GameDemoFixture.h"
#include "DelveCore/Game/GameScreenTestSupport.h"
#include "Support/DemoWindowFixture.h"
#include "Support/LocaleDoubles.h"
#include "Tessera/Game/ScreenTreeSupport.h"

#include <DelveCore/Game/GameExtraSettingsObserver.h>
#include <DelveCore/Game/GameRunner.h>
#include <DelveCore/Game/GameScript.h>
#include <DelveCore/Game/GameScriptShowObjectWaitOp.h>
#include <DelveCore/Game/Inventory.h>
#include <DelveCore/Level/HOCollector.h>
#include <DelveCore/Level/LevelScript.h>
#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocationGameState.h>
#include <DelveCore/MiniGames/MinigameEffectsScreen.h>
#include <DelveCore/MiniGames/MinigameScreen.h>

#include <Tessera/Config/XmlNode.h>
#include <Tessera/Data/Locale.h>
#include <Tessera/Data/TextResource.h>
#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Game/ScreenManagerEventSink.h>
#include <Tessera/Lua/LuaMachine.h>
#include <Tessera/Nucleus/CharConv.h>

#include <gtest/gtest.h>
#include <lua.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace {

using tsr::RefCounterPtr;

class GameScriptDemoTest : public gamedemo::GameDemoFixture {
protected:
  // Looks the location up by name rather than through the current one, so a test can still read a
  // level's state after play has moved on to another location.
  DelveCore::LevelGameState& Level(const wchar_t* location) {
    return state->GetLocationManager().FindLocation(location)->GameState().LevelState();
  }
};

// The garden level's saved checkpoints as the chunk's functions return.
std::vector<int>* g_stored = nullptr;
DelveCore::LevelGameState* g_level = nullptr;

// Runs on every return from a function while the hook is set. It stores a checkpoint only when it
// differs from the last one, so several returns at the same checkpoint leave a single entry.
// Calling back() needs a non-empty list, which is why the test pushes the first value before it
// sets the hook.
void RecordCheckpoint(lua_State*, lua_Debug*) {
  if (g_stored->back() != g_level->GetScriptCheckpoint())
    g_stored->push_back(g_level->GetScriptCheckpoint());
}

TEST_F(GameScriptDemoTest, AChunkStoresItsCheckpointsAsItsWaitsEnd) {
  ASSERT_EQ(L"garden", state->GetCurrentLocationName());
  // Only the two waits move the checkpoint on: 0 at the start, 1 after WaitTime, 2 after
  // WaitState. The flag and the inventory item add no step of their own.
  state->GetCurrentLevel()->SetLuaScript(
      L"SetStateFlag(\"a\"); WaitTime(0.2); AddInventoryItem(\"x\"); WaitState(\"b\")");
  std::vector<int> stored;
  g_stored = &stored;
  int frame = 0;
  int waited = 0;
  const int result = RunWith([&] {
    ++frame;
    // The empty list doubles as a run-once latch: the push below fills it, so the hook is set a
    // single time, on the first frame that finds a Lua state.
    if (stored.empty() && script->GetLuaState()) {
      // The runner's visit has begun: the level's state stays from here on.
      g_level = &Level(L"garden");
      EXPECT_TRUE(state->GetStateFlag(L"a"));
      stored.push_back(g_level->GetScriptCheckpoint());
      lua_sethook(script->GetLuaState(), &RecordCheckpoint, LUA_MASKRET, 0);
    }
    // Zero means "not seen yet". That works because frame is incremented before this check and so
    // is at least 1.
    if (!waited && Level(L"garden").GetScriptCheckpoint() == 1)
      waited = frame;
    // Frame 30 lies well past the end of the timed wait, at about frame 13, so checkpoint 1 is
    // held for a while before the second wait can end.
    if (frame == 30)
      state->SetStateFlag(L"b", true);
    if (Level(L"garden").GetScriptCheckpoint() == -1)
      screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
  });
  // This push is unconditional. The single -1 in the expected list therefore also shows that the
  // hook did not record the end of the chunk.
  stored.push_back(Level(L"garden").GetScriptCheckpoint());
  EXPECT_EQ(13, result);
  EXPECT_EQ((std::vector<int>{0, 1, 2, -1}), stored);
  // 0.2 * 60 gives 12 frames, so the wait is over at about the 13th; the tolerance accepts 11 to
  // 15.
  EXPECT_NEAR(13, waited, 2) << "0.2 seconds at 60 frames a second";
}

TEST_F(GameScriptDemoTest, TheGardenScriptRunsItsTaskAndEnablesTheHall) {
  int frame = 0;
  RunWith([&] {
    ++frame;
    if (frame == 3) {
      // A failed ASSERT returns from this lambda only, not from the test, but it does keep the
      // null task from being dereferenced below.
      ASSERT_TRUE(factory->made->task) << "the script started the garden's task";
      factory->made->task->CheatSolve();
    }
    if (frame > 3 && Level(L"garden").GetScriptCheckpoint() == -1)
      screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
  });
  EXPECT_TRUE(state->GetStateFlag(L"garden_searched"));
  std::wstring world;
  std::wstring location;
  state->GetNextLevel(&world, &location);
  EXPECT_EQ(L"hall", location);
  EXPECT_EQ(-1, Level(L"garden").GetScriptCheckpoint());
  // The hint for the next level is a remark of the project's texts.
  std::wstring hint;
  ASSERT_TRUE(state->GetHintRemark(hint));
  EXPECT_EQ(L"hints/HallOpen", hint);
  bool found = false;
  // The hint is a key relative to the remarks, so the text looked up here is
  // Remarks/hints/HallOpen.
  tsr::TextResourceLoader::Current().Project().GetText(L"Remarks/" + hint, &found);
  EXPECT_TRUE(found);
}

TEST_F(GameScriptDemoTest, TheLevelJumpPassesTheGardenAndTheHall) {
  // The name is passed in capitals while the level reports itself as cellar_night, so the jump has
  // to match names without regard to case.
  EXPECT_TRUE(runner->RunGoToLevelCheat(L"CELLAR_NIGHT"));
  EXPECT_EQ(L"cellar", state->GetCurrentLocationName());
  EXPECT_EQ(L"cellar_night", state->GetCurrentLevel()->GetLevelName());
  EXPECT_TRUE(state->GetStateFlag(L"garden_searched"));
  EXPECT_TRUE(state->GetStateFlag(L"hall_searched"));
  EXPECT_EQ(-1, Level(L"garden").GetScriptCheckpoint());
  EXPECT_EQ(-1, Level(L"hall").GetScriptCheckpoint());
  EXPECT_EQ(0, Level(L"cellar").GetScriptCheckpoint()) << "the target's cheat chunk does not run";
  // What the cellar asks of the player is at hand.
  EXPECT_TRUE(state->GetInventory()->IsItemInInventory(L"lantern"));
  EXPECT_TRUE(state->GetInventory()->IsItemInInventory(L"grapple"));
  // Past the cellar both are used up.
  EXPECT_TRUE(runner->RunGoToLevelCheat(L"CELLAR_GHOST"));
  // The second jump starts from the state the first one left, with both items in the inventory, so
  // their absence here means they were taken away on the way.
  EXPECT_FALSE(state->GetInventory()->IsItemInInventory(L"lantern"));
  EXPECT_FALSE(state->GetInventory()->IsItemInInventory(L"grapple"));
}

TEST_F(GameScriptDemoTest, EveryDemoScriptParses) {
  int chunks = 0;
  for (const wchar_t* location : {L"garden", L"hall", L"cellar"}) {
    DelveCore::LevelManager::Levels levels;
    state->GetLevelManager().GetLevels(location, levels);
    for (const RefCounterPtr<DelveCore::LevelScript>& level : levels) {
      // A level has two chunks, one for play and one for the level jump, and either may be empty.
      for (const std::wstring& chunk : {level->GetLuaScript(), level->GetCheatLuaScript()}) {
        std::wstring error;
        EXPECT_TRUE(tsr::LuaMachine::CheckSyntax(tsr::CharConv::WToU8(chunk), &error))
            << tsr::CharConv::WToA(level->GetLevelName()) << ": " << tsr::CharConv::WToA(error);
        // Adds 1 for a chunk with text and 0 for an empty one.
        chunks += !chunk.empty();
      }
    }
  }
  // Without this lower bound the test would pass without checking anything if the level lists came
  // back empty.
  EXPECT_GE(chunks, 5);
}

// The puzzle shows in the location while the script waits; left unsolved,
// its state is kept in the game state under its keyword.
TEST_F(GameScriptDemoTest, APuzzleIsPlayedInTheLocationAndItsStateKept) {
  state->GetCurrentLevel()->SetLuaScript(L"SolveMinigame(\"Calculate\") SetStateFlag(\"after\")");
  int frame = 0;
  bool shown = false;
  const int result = RunWith([&] {
    if (++frame == 5) {
      // The cast gives null when no such screen is shown, and shown then stays false, so the
      // failure is reported after the loop.
      auto* puzzle = dynamic_cast<DelveCore::MinigameEffectsScreen*>(
          runner->GetCurrentLocationScreen()->GetExtraScreen(L"minigame"));
      shown = puzzle != nullptr && !puzzle->GetGameScreen().IsSolved();
      // Going to the hall leaves the garden with the puzzle unsolved. The run continues there
      // until frame 8 ends it.
      screen->QuitScreenLoop(DelveCore::e_GameNavigate_GotoLocation, L"hall");
    }
    if (frame == 8)
      screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
  });
  EXPECT_EQ(13, result);
  EXPECT_TRUE(shown);
  // The flag would be set only once SolveMinigame had finished its wait; for the same reason the
  // garden's checkpoint is still 0 below.
  EXPECT_FALSE(state->GetStateFlag(L"after"));
  RefCounterPtr<const tsr::XmlNode> kept;
  EXPECT_TRUE(state->GetMinigameState(L"Calculate", kept));
  EXPECT_EQ(0, Level(L"garden").GetScriptCheckpoint());
}

// A shown object exists from the start of its fade, at alpha 0, and is
// opaque at its end; a hide cut short leaves it gone and opaque.
TEST_F(GameScriptDemoTest, ObjectFadesEndInTheirFinalState) {
  DelveCore::Location& garden = *state->GetCurrentLocation();
  DelveCore::LocObject& moon = runnertest::FindObject<DelveCore::LocObject>(garden, L"moon");
  ASSERT_NE(nullptr, moon.GetImage());
  int frame = 0;
  int shownAt = 0;
  RefCounterPtr<DelveCore::GameWaitedOp> show;
  RefCounterPtr<DelveCore::GameWaitedOp> hide;
  RunWith([&] {
    ++frame;
    if (frame == 3) {
      // Hidden first, so that the checks below show that constructing the operation makes the
      // object exist, even before the screen is given it.
      moon.State().SetExisting(false);
      show = new DelveCore::ShowObjectWaitOp(moon, true);
      EXPECT_TRUE(moon.State().IsExisting());
      EXPECT_EQ(0.0f, moon.GetImage()->GetAlpha());
      screen->AddWaitedOp(*show);
    } else if (show && show->IsWaitedOpOver()) {
      shownAt = frame;
      // Clearing the pointer keeps this branch from running again, and the non-zero shownAt opens
      // the next one.
      show = nullptr;
      EXPECT_EQ(1.0f, moon.GetImage()->GetAlpha());
      hide = new DelveCore::ShowObjectWaitOp(moon, false);
      screen->AddWaitedOp(*hide);
    } else if (shownAt && frame == shownAt + 5) {
      // Five frames into a fade of about 30, the hide is under way but not finished.
      EXPECT_FALSE(hide->IsWaitedOpOver());
      EXPECT_LT(moon.GetImage()->GetAlpha(), 1.0f);
      // The location is left before the fade ends.
      screen->ClearWaitedOps();
      hide = nullptr;
      screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
    }
  });
  // Half a second at 60 frames a second is 30 frames, counted from the start at frame 3; 30 to 36
  // are accepted.
  EXPECT_NEAR(3 + 30, shownAt, 3) << "half a second's fade";
  EXPECT_FALSE(moon.State().IsExisting());
  EXPECT_EQ(1.0f, moon.GetImage()->GetAlpha());
}

} // namespace
