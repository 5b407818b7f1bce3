// The demo levels that answer the player through callbacks and custom
// actions, played by the runner in a real window: the garden's well, the
// hall's grapple, the cellar's lantern and the grapple used there, and the
// cellar's amulet, dragged together with SDL events.
#include "DelveCore/Game/GameDemoFixture.h"
#include "DelveCore/Game/GameScreenTestSupport.h"
#include "Tessera/Window/SdlTestSupport.h"

#include <DelveCore/Game/Equipment.h>
#include <DelveCore/Game/Inventory.h>
#include <DelveCore/Game/InventoryItem.h>
#include <DelveCore/Game/PassageRoute.h>
#include <DelveCore/GameUI/Story.h>
#include <DelveCore/GameUI/StoryDescription.h>
#include <DelveCore/Level/HOCollector.h>
#include <DelveCore/Level/LevelScript.h>
#include <DelveCore/Location/LocFindOperations.h>
#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocObjectDesign.h>
#include <DelveCore/Location/LocObjectGameState.h>
#include <DelveCore/Location/LocPassage.h>
#include <DelveCore/Location/LocPortal.h>
#include <DelveCore/Location/LocationGameState.h>
#include <DelveCore/LocationScreen/LocationScreen.h>
#include <DelveCore/MiniGames/MinigameEffectsScreen.h>

#include <Tessera/Config/XmlNode.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Particles/KilnParticleEmitter.h>
#include <Tessera/Window/Window.h>

#include <Tessera/Game/Tools/FixedStepClock.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using tsr::RefCounterPtr;

class DemoLevelsTest : public gamedemo::GameDemoFixture {
protected:
  DelveCore::LevelGameState& Level(const wchar_t* location) {
    return state->GetLocationManager().FindLocation(location)->GameState().LevelState();
  }
  DelveCore::LocObject& Object(const wchar_t* location, const wchar_t* id) {
    RefCounterPtr<DelveCore::LocObject> object;
    if (!DelveCore::FindObjectForScript(*state->GetLocationManager().FindLocation(location), id, object))
      throw std::runtime_error("no object");
    return *object;
  }
  // Enters the location at the level, as the level before it would.
  void Start(const wchar_t* location, const wchar_t* level) {
    state->SetCurrentLocation(location);
    state->GetCurrentLocation()->GameState().SetCurrentLevel(false, level);
  }
  // Drops the item from the inventory onto the middle of the object, as the items board does.
  DelveCore::e_InventoryApplyResult ApplyTo(const wchar_t* item, const wchar_t* location, const wchar_t* id) {
    DelveCore::LocObject& object = Object(location, id);
    const tsr::RectT<float> r = object.Design().GetPosition();
    const tsr::PointT<int> point =
        runner->GetCurrentLocationScreen()
            ->GetLevelCoordConv(object.Design().GetParallaxLevel())
            .WorldToWindow(tsr::PointT<float>((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    return state->GetCurrentLocation()->ApplyInventory(point, point, item);
  }
  bool Told(const char* remark) const {
    const std::vector<std::string>& remarks = factory->made->remarks;
    return std::any_of(remarks.begin(), remarks.end(),
                       [&](const std::string& r) { return r.rfind(std::string(remark) + " ", 0) == 0; });
  }
  void SolveTaskAt(int frame, int now) {
    if (now == frame) {
      ASSERT_TRUE(factory->made->task);
      factory->made->task->CheatSolve();
    }
  }
  void QuitWhenDone(const wchar_t* location) {
    if (Level(location).GetScriptCheckpoint() == -1)
      screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
  }
};

TEST_F(DemoLevelsTest, TheGardenWellAnswersAnyItemWithItsOwnRemark) {
  int frame = 0;
  DelveCore::e_InventoryApplyResult result = DelveCore::e_InventoryApplyResult_Accepted;
  RunWith([&] {
    if (++frame == 3) {
      DelveCore::LocObject& well = Object(L"garden", L"well");
      // Onto its stones: the well is hit where it is drawn, not in its box's corners.
      const tsr::RectT<float> r = well.Design().GetPosition();
      const tsr::PointT<int> point =
          runner->GetCurrentLocationScreen()
              ->GetLevelCoordConv(well.Design().GetParallaxLevel())
              .WorldToWindow(tsr::PointT<float>((r.left + r.right) / 2, r.bottom - 20));
      result = state->GetCurrentLocation()->ApplyInventory(point, point, L"rope");
    }
    SolveTaskAt(4, frame);
    if (frame > 4)
      QuitWhenDone(L"garden");
  });
  EXPECT_EQ(DelveCore::e_InventoryApplyResult_WrongItem, result);
  const std::vector<std::string>& remarks = factory->made->remarks;
  EXPECT_EQ(1, std::count(remarks.begin(), remarks.end(), "garden/NotTheWell 0 0"));
  EXPECT_EQ(-1, Level(L"garden").GetScriptCheckpoint());
}

// Once the pictures are found, the rope and the hook are given: no search
// runs while they are joined, so the items board shows them and the keeper
// says, until they are joined, what to do with them (it is also the hint).
TEST_F(DemoLevelsTest, TheHallGoesOnOnceTheRopeAndHookAreAGrapple) {
  Start(L"hall", L"hall_1");
  int frame = 0;
  int given = 0;
  bool solved = false;
  bool told = false;
  DelveCore::e_GameBoard board = DelveCore::e_GameBoard_None;
  std::wstring hint;
  RunWith([&] {
    ++frame;
    // The interface double leaves the welcome story to the test; the task
    // starts once the story has played.
    factory->made->GetStory().CalcScene(static_cast<float>(tsr::FixedStepClock::c_FrameStep));
    if (!solved && factory->made->task) {
      factory->made->task->CheatSolve();
      solved = true;
    }
    DelveCore::Inventory& inventory = *state->GetInventory();
    if (!given && inventory.IsItemInInventory(L"rope") && inventory.IsItemInInventory(L"hook"))
      given = frame;
    // A few frames later the two are joined.
    if (given && frame == given + 10) {
      EXPECT_EQ(1, Level(L"hall").GetScriptCheckpoint()) << "waiting for the grapple";
      const std::vector<std::string>& remarks = factory->made->remarks;
      told = std::any_of(remarks.begin(), remarks.end(),
                         [](const std::string& r) { return r.rfind("hall/MakeGrapple 0 ", 0) == 0; });
      // The items board opens on them and stays while they wait to be joined,
      // also once the last found things have flown into the task list.
      board = factory->made->shown;
      hint = state->GetNextLevelHint();
      DelveCore::InventoryCombineResult combined;
      ASSERT_TRUE(inventory.CombineItems(L"rope", L"hook", combined));
      // As the inventory panel's controller puts the new item in.
      inventory.InsertItem(combined.item->GetName(), combined.index);
    }
    // The script ends by entering the hall again, for the next level.
    if (state->GetCurrentLevel()->GetLevelName() == L"hall_2")
      screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
  });
  EXPECT_GT(given, 3);
  EXPECT_TRUE(told) << "nothing said what to do with the rope and the hook";
  EXPECT_EQ(DelveCore::e_GameBoard_Inventory, board);
  EXPECT_EQ(L"hints/MakeGrapple", hint);
  EXPECT_TRUE(state->GetStateFlag(L"grapple_made"));
  EXPECT_TRUE(state->GetInventory()->IsItemInInventory(L"grapple"));
  EXPECT_FALSE(state->GetInventory()->IsItemInInventory(L"rope"));
  EXPECT_EQ(L"hall_2", state->GetCurrentLevel()->GetLevelName());
}

// The hall played on past the grapple to the books, put back while the view
// is at the shelves on the right: as the keeper speaks of the way down, the
// view goes to the opened door under the stairs, and the hint tells of that
// way, never of the rope and the hook joined long before.
TEST_F(DemoLevelsTest, AfterTheBooksTheViewAndTheHintGoToTheOpenedDoor) {
  Start(L"hall", L"hall_1");
  DelveCore::LocObject& door = Object(L"hall", L"cellar_door");
  int frame = 0;
  int joined = 0;
  int said = 0;
  int settled = 0;
  RefCounterPtr<DelveCore::HOCollector> search;
  bool booksDone = false;
  std::wstring hint;
  tsr::RectT<float> drawn;
  tsr::RectT<float> window;
  RunWith(
      [&] {
        ++frame;
        factory->made->GetStory().CalcScene(static_cast<float>(tsr::FixedStepClock::c_FrameStep));
        const RefCounterPtr<DelveCore::HOCollector> task = factory->made->task;
        DelveCore::LocationScreen* shown = runner->GetCurrentLocationScreen();
        if (task && !search) {
          search = task;
          search->CheatSolve();
        }
        DelveCore::Inventory& inventory = *state->GetInventory();
        if (!joined && inventory.IsItemInInventory(L"rope") && inventory.IsItemInInventory(L"hook")) {
          DelveCore::InventoryCombineResult combined;
          ASSERT_TRUE(inventory.CombineItems(L"rope", L"hook", combined));
          inventory.InsertItem(combined.item->GetName(), combined.index);
          joined = frame;
        }
        // The books: the last ones go onto the shelves at the hall's right end.
        if (!booksDone && task && task != search && shown && shown->IsUserParallaxScrollingEnabled()) {
          shown->SetViewCenter(shown->GetFrontLevel(), 3500, DelveCore::e_ViewChangeSpeed_Immediate);
          task->CheatSolve();
          booksDone = true;
        }
        if (!said && Told("hall/Downstairs")) {
          said = frame;
          if (!state->GetHintRemark(hint))
            hint = L"(none)";
        }
        if (said && !settled && shown && !shown->IsScrollInProgress()) {
          settled = frame;
          drawn = shown->GetLevelCoordConv(door.Design().GetParallaxLevel())
                      .WorldToWindowFloat(door.Design().GetPosition());
          const tsr::VideoMode& mode = shown->GetWindow().GetVideoMode();
          window = tsr::RectT<float>(0, 0, static_cast<float>(mode.GetWidth()),
                                     static_cast<float>(mode.GetHeight()));
        }
        if (settled || frame > 1200)
          screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
      },
      1300);
  ASSERT_GT(joined, 0) << "the rope and the hook were given";
  ASSERT_TRUE(booksDone) << "the books' task never ran";
  ASSERT_GT(said, 0) << "nothing spoke of the way down";
  EXPECT_NE(L"hints/MakeGrapple", hint) << "the hint tells of a step long done";
  EXPECT_EQ(L"hints/Downstairs", hint);
  ASSERT_GT(settled, 0);
  EXPECT_LE(settled - said, 120) << "the view took more than two seconds to get there";
  EXPECT_TRUE(window.left <= drawn.left && drawn.right <= window.right && window.top <= drawn.top &&
              drawn.bottom <= window.bottom)
      << "the opened door is drawn at " << drawn.left << ".." << drawn.right << " x " << drawn.top << ".."
      << drawn.bottom << ", out of the window";
}

// The night's search done, the garden's lantern hung on the hook in the
// ceiling ends the night: the player is told so and it is the hint; during
// the search the hook does not take it yet.
TEST_F(DemoLevelsTest, TheCellarsNightEndsOnceTheLanternHangsOnItsHook) {
  Start(L"cellar", L"cellar_night");
  DelveCore::Inventory& inventory = *state->GetInventory();
  ASSERT_TRUE(inventory.AddItem(L"lantern"));
  state->SetStateFlag(L"flashlight_given", true);
  state->SetStateFlag(L"flashlight_made", true);
  state->GetEquipment()->AddItem(L"flashlight");
  DelveCore::LocationGameState& cellar = state->GetCurrentLocation()->GameState();
  int frame = 0;
  int searched = 0;
  bool solving = false;
  DelveCore::e_InventoryApplyResult early = DelveCore::e_InventoryApplyResult_Accepted;
  DelveCore::e_InventoryApplyResult elsewhere = DelveCore::e_InventoryApplyResult_Accepted;
  DelveCore::e_InventoryApplyResult hung = DelveCore::e_InventoryApplyResult_WrongPlace;
  bool told = false;
  bool nightBefore = false;
  std::wstring hint;
  RunWith([&] {
    ++frame;
    const RefCounterPtr<DelveCore::HOCollector> task = factory->made->task;
    if (task && !solving) {
      early = ApplyTo(L"lantern", L"cellar", L"lantern_hook");
      task->CheatSolve();
      solving = true;
    }
    if (solving && !searched && Level(L"cellar").GetScriptCheckpoint() == 2)
      searched = frame;
    if (searched && frame == searched + 5) {
      told = Told("cellar/HangLantern");
      hint = state->GetNextLevelHint();
      nightBefore = cellar.IsNight();
      elsewhere = ApplyTo(L"lantern", L"cellar", L"barrel");
      hung = ApplyTo(L"lantern", L"cellar", L"lantern_hook");
    }
    if (state->GetCurrentLevel()->GetLevelName() == L"cellar_1" || frame > 600)
      screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
  });
  EXPECT_EQ(DelveCore::e_InventoryApplyResult_Failed, early) << "not during the search";
  ASSERT_TRUE(searched) << "the level waits for the lantern after its search";
  EXPECT_TRUE(told) << "nothing said what to do with the lantern";
  EXPECT_EQ(L"hints/HangLantern", hint);
  EXPECT_TRUE(nightBefore);
  EXPECT_NE(DelveCore::e_InventoryApplyResult_Accepted, elsewhere);
  EXPECT_EQ(DelveCore::e_InventoryApplyResult_Accepted, hung);
  EXPECT_TRUE(state->GetStateFlag(L"lantern_hung"));
  EXPECT_FALSE(inventory.IsItemInInventory(L"lantern")) << "it hangs in the cellar now";
  EXPECT_FALSE(cellar.IsNight());
  EXPECT_EQ(L"cellar_1", state->GetCurrentLevel()->GetLevelName());
}

// The word task done, one half of the amulet lies on the floor and the other
// on top of the shelf, out of reach: the player is told so and it is the
// hint. The grapple pulls it down (no other item does), and the halves show
// on the floor to be joined: that is the hint then.
TEST_F(DemoLevelsTest, TheGrapplePullsTheAmuletsHalfDownFromTheShelf) {
  Start(L"cellar", L"cellar_1");
  DelveCore::Inventory& inventory = *state->GetInventory();
  ASSERT_TRUE(inventory.AddItem(L"grapple"));
  ASSERT_TRUE(inventory.AddItem(L"rope"));
  DelveCore::LocObject& high = Object(L"cellar", L"amulet_high");
  DelveCore::LocObject& right = Object(L"cellar", L"amulet_right");
  int frame = 0;
  int shown = 0;
  int pulled = 0;
  bool told = false;
  bool rightBefore = true;
  std::wstring hint;
  std::wstring hintPulled;
  DelveCore::e_InventoryApplyResult rope = DelveCore::e_InventoryApplyResult_Accepted;
  DelveCore::e_InventoryApplyResult grapple = DelveCore::e_InventoryApplyResult_WrongPlace;
  RunWith([&] {
    SolveTaskAt(3, ++frame);
    if (!shown && high.State().IsExisting())
      shown = frame;
    if (shown && frame == shown + 5) {
      told = Told("cellar/AmuletHigh");
      hint = state->GetNextLevelHint();
      rightBefore = right.State().IsExisting();
      rope = ApplyTo(L"rope", L"cellar", L"amulet_high");
      grapple = ApplyTo(L"grapple", L"cellar", L"amulet_high");
    }
    if (!pulled && right.State().IsExisting())
      pulled = frame;
    if (pulled && frame == pulled + 5)
      hintPulled = state->GetNextLevelHint();
    if ((pulled && frame == pulled + 5) || frame > 600)
      screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
  });
  ASSERT_GT(shown, 3) << "the half on the shelf shows once the task is done";
  EXPECT_TRUE(told) << "nothing said how to reach the half on the shelf";
  EXPECT_EQ(L"hints/PullAmulet", hint);
  EXPECT_FALSE(rightBefore) << "not on the floor before it is pulled down";
  EXPECT_NE(DelveCore::e_InventoryApplyResult_Accepted, rope);
  EXPECT_EQ(DelveCore::e_InventoryApplyResult_Accepted, grapple);
  EXPECT_GT(pulled, shown + 4);
  EXPECT_FALSE(high.State().IsExisting());
  EXPECT_FALSE(inventory.IsItemInInventory(L"grapple")) << "its work is done";
  EXPECT_EQ(2, Level(L"cellar").GetScriptCheckpoint()) << "waiting for the halves to be joined";
  EXPECT_EQ(L"hints/JoinAmulet", hintPulled) << "the hint tells of a step already done";
}

// The cellar is one level of the window's size: the halves' middles are at
// 580, 490 and 780, 490; they meet half way, at 680. The half on the shelf
// is already pulled down.
TEST_F(DemoLevelsTest, TheCellarAmuletIsJoinedByDraggingOneHalfToTheOther) {
  Start(L"cellar", L"cellar_1");
  state->SetStateFlag(L"amulet_pulled_down", true);
  DelveCore::LocObject& left = Object(L"cellar", L"amulet_left");
  DelveCore::LocObject& right = Object(L"cellar", L"amulet_right");
  int frame = 0;
  int shown = 0;
  bool joinCounted = false;
  std::wstring portalHint;
  RunWith([&] {
    SolveTaskAt(3, ++frame);
    joinCounted = joinCounted || Level(L"cellar").GetScriptCheckpoint() == 3;
    if (portalHint.empty() && Told("cellar/Portal"))
      portalHint = state->GetNextLevelHint();
    if (!shown && left.State().IsExisting() && right.State().IsExisting())
      shown = frame;
    if (shown && frame == shown + 2) {
      wintest::Push(wintest::MotionEvent(windowId, 580, 490, 0));
    } else if (shown && frame == shown + 3) {
      wintest::Push(wintest::ButtonEvent(windowId, true, SDL_BUTTON_LEFT, 580, 490));
    } else if (shown && frame > shown + 3 && frame <= shown + 13) {
      // Ten steps of 15 pixels, well beyond the meeting point.
      const int x = 580 + 15 * (frame - shown - 3);
      wintest::Push(wintest::MotionEvent(windowId, x, 490, SDL_BUTTON_LMASK));
    } else if (shown && frame == shown + 14) {
      wintest::Push(wintest::ButtonEvent(windowId, false, SDL_BUTTON_LEFT, 730, 490));
    }
    if (frame > shown + 14)
      QuitWhenDone(L"cellar");
  });
  EXPECT_GT(shown, 3) << "the halves show once the task is done";
  EXPECT_TRUE(joinCounted) << "the join counts a checkpoint of its own";
  EXPECT_EQ(-1, Level(L"cellar").GetScriptCheckpoint());
  EXPECT_FALSE(left.State().IsExisting());
  EXPECT_FALSE(right.State().IsExisting());
  EXPECT_NEAR(100.0f, left.GetImage()->Placement().GetTranslation().x, 1.0f);
  EXPECT_TRUE(state->GetEquipment()->IsItemInEqipment(L"spiritgoggles")) << "given for the ghost world";
  EXPECT_EQ(L"hints/Portal", portalHint) << "the hint tells of a step already done";
}

// The shimmer by the barrel is the way into the ghost world: nothing of it
// shows in the dark night, nor by candlelight before the amulet is whole;
// once its halves are joined it is there and shimmers.
TEST_F(DemoLevelsTest, TheCellarPortalShimmersOnlyOnceTheAmuletIsJoined) {
  DelveCore::Location& cellar = *state->GetLocationManager().FindLocation(L"cellar");
  auto& portal = runnertest::FindObject<DelveCore::LocPortal>(cellar, L"ghost portal");
  const struct {
    const wchar_t* level;
    int checkpoint;
    bool shown;
  } cases[] = {{L"cellar_night", 0, false}, {L"cellar_1", 0, false}, {L"cellar_1", 3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(tsr::CharConv::WToU8(c.level) + " from checkpoint " + std::to_string(c.checkpoint));
    Start(L"cellar", c.level);
    Level(L"cellar").SetScriptCheckpoint(c.checkpoint);
    int frame = 0;
    int particles = -1;
    bool existing = !c.shown;
    RunWith([&] {
      if (++frame < 60)
        return;
      existing = portal.IsExisting();
      const tsr::TParticleEmitter* emitter = portal.GetEmitter();
      ASSERT_TRUE(emitter) << "the portal's effect is made with the location's rendering";
      particles = dynamic_cast<const tsr::KilnParticleEmitter&>(emitter->GetEmitter()).GetParticleCount();
      screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
    });
    EXPECT_EQ(c.shown, existing);
    EXPECT_EQ(c.shown, particles > 0) << particles << " particles shimmer";
  }
}

// The ghost world's search done, the player is taken back out into the
// cellar, where the door to the workshop, the next level's place, is marked.
TEST_F(DemoLevelsTest, TheGhostSearchLeadsBackIntoTheCellarTowardsTheWorkshop) {
  Start(L"cellar", L"cellar_1");
  DelveCore::LocationGameState& cellar = state->GetCurrentLocation()->GameState();
  Level(L"cellar").SetScriptCheckpoint(-1);
  cellar.SetCurrentLevel(true, L"cellar_ghost");
  cellar.SetGhostWorld(true);
  int frame = 0;
  std::vector<std::wstring> marked;
  RunWith([&] {
    SolveTaskAt(3, ++frame);
    if (frame > 3 && !cellar.IsGhostWorld() && runner->GetCurrentLocationScreen()) {
      std::vector<RefCounterPtr<DelveCore::LocPassage>> passages;
      DelveCore::GetLocationPassages(*state->GetCurrentLocation(), passages);
      for (const RefCounterPtr<DelveCore::LocPassage>& passage : passages)
        if (passage->IsPassageHighlighted())
          marked.push_back(passage->GetReferenceName(false));
      screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
    }
  });
  EXPECT_TRUE(state->GetStateFlag(L"ghost_searched"));
  EXPECT_EQ(L"cellar", state->GetCurrentLocationName());
  EXPECT_FALSE(cellar.IsGhostWorld());
  EXPECT_EQ(std::vector<std::wstring>{L"to workshop"}, marked);
  EXPECT_EQ(L"workshop_1",
            state->GetLocationManager().FindLocation(L"workshop")->GameState().GetCurrentLevel());
}

// The portal's remark calls the player into the ghost world; once the search
// there is done, the way back into the cellar says it no more.
TEST_F(DemoLevelsTest, ThePortalRemarkStopsOnceTheGhostSearchIsDone) {
  Start(L"cellar", L"cellar_1");
  Level(L"cellar").SetScriptCheckpoint(3); // the amulet joined
  DelveCore::LocationGameState& cellar = state->GetCurrentLocation()->GameState();
  int frame = 0;
  int entered = 0;
  int back = 0;
  bool solved = false;
  RunWith([&] {
    ++frame;
    if (frame == 5) {
      entered = frame;
      screen->QuitScreenLoop(DelveCore::e_GameNavigate_Portal, L"");
    } else if (entered && !solved && cellar.IsGhostWorld() && factory->made->task) {
      factory->made->task->CheatSolve();
      solved = true;
    } else if (solved && !back && !cellar.IsGhostWorld() && runner->GetCurrentLocationScreen()) {
      back = frame;
    } else if (back && frame == back + 60) {
      screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
    }
  });
  ASSERT_TRUE(back) << "the ghost search never ended back in the cellar";
  EXPECT_TRUE(state->GetStateFlag(L"ghost_searched"));
  const std::vector<std::string>& remarks = factory->made->remarks;
  EXPECT_EQ(1, std::count_if(remarks.begin(), remarks.end(),
                             [](const std::string& r) { return r.rfind("cellar/Portal ", 0) == 0; }))
      << "before the portal only";
}

// The tower's last puzzle solved: the closing story plays to its end, and
// then the game is over: play goes back to the main menu with no saved game
// left, so that the next "Play" starts the demo anew from the garden rather
// than in a tower with nothing left to do.
TEST_F(DemoLevelsTest, TheLastPuzzleEndsTheGameWithTheClosingStorySoThatPlayStartsAnew) {
  Start(L"tower", L"tower_5");
  Level(L"tower").SetScriptCheckpoint(1); // past the puzzle's wait
  state->SaveGameState();
  ASSERT_TRUE(tsr::ActivePlayerDataStorage().IsExist(L"delve"));
  std::wstring story;
  bool overDuringStory = false;
  EXPECT_EQ(13, RunWith([&] {
              // The interface double leaves the story to the test, as the interface calculates it.
              DelveCore::Story& played = factory->made->GetStory();
              played.CalcScene(static_cast<float>(tsr::FixedStepClock::c_FrameStep));
              if (played.IsStoryRunning()) {
                story = played.GetDescription()->GetName();
                overDuringStory = overDuringStory || !state->GetStateFlag(L"puzzles_solved");
              }
            }));
  EXPECT_EQ(L"demo_end", story);
  EXPECT_FALSE(overDuringStory) << "over once the story is over";
  const std::vector<std::string>& calls = factory->made->calls;
  EXPECT_GE(std::count(calls.begin(), calls.end(), "finish story"), 1);
  EXPECT_FALSE(tsr::ActivePlayerDataStorage().IsExist(L"delve")) << "no saved game is left";
  EXPECT_FALSE(state->GetStateFlag(L"puzzles_solved"));
  EXPECT_EQ(L"garden", state->GetCurrentLocationName());
}

// A game saved while a found key flew to the inventory holds the key found
// but not in the inventory. The levels that ask for keys before their puzzle
// give such a key once their search is over, and never again on a later visit.
TEST_F(DemoLevelsTest, AKeyFoundAsTheGameWasSavedIsGivenOnceAfterTheSearch) {
  const struct {
    const wchar_t* location;
    const wchar_t* level;
    const wchar_t* flag;
    std::vector<const wchar_t*> keys; // the first one's flight cut short, the second one arrived
  } cases[] = {
      {L"workshop",
       L"workshop_7",
       L"lock_keys_found",
       {L"keyblue", L"keyyellow", L"keyred", L"keygreen", L"keywhite", L"keyorange"}},
      {L"tower", L"tower_1", L"pivot_keys_found", {L"pivotkeytwo", L"pivotkeythree", L"pivotkeyone"}},
  };
  DelveCore::Inventory& inventory = *state->GetInventory();
  const auto puzzleShown = [this] {
    return dynamic_cast<DelveCore::MinigameEffectsScreen*>(
               runner->GetCurrentLocationScreen()->GetExtraScreen(L"minigame")) != nullptr;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(tsr::CharConv::WToA(c.level));
    Start(c.location, c.level);
    Object(c.location, c.keys[0]).State().SetObjectFound(true);
    Object(c.location, c.keys[1]).State().SetObjectFound(true);
    ASSERT_TRUE(inventory.AddItem(c.keys[1]));
    ASSERT_FALSE(inventory.IsItemInInventory(c.keys[0]));
    int frame = 0;
    RunWith([&] {
      const RefCounterPtr<DelveCore::HOCollector> task = factory->made->task;
      if (task && !task->IsHOTaskSolved())
        task->CheatSolve();
      if (++frame > 30 && puzzleShown())
        screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
    });
    for (const wchar_t* key : c.keys)
      EXPECT_TRUE(inventory.IsItemInInventory(key)) << tsr::CharConv::WToA(key);
    EXPECT_TRUE(state->GetStateFlag(c.flag));
    EXPECT_EQ(1, Level(c.location).GetScriptCheckpoint()) << "past the search, at the puzzle";

    // The first key put into the puzzle; the level is visited again.
    inventory.RemoveItem(c.keys[0]);
    frame = 0;
    RunWith([&] {
      if (++frame > 30 && puzzleShown())
        screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
    });
    EXPECT_FALSE(inventory.IsItemInInventory(c.keys[0])) << "a key is given once";
    EXPECT_TRUE(inventory.IsItemInInventory(c.keys.back()));
  }
}

} // namespace
