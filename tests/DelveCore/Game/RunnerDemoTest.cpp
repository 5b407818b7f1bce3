// The runner over the demo data in a real window: the garden's script runs
// its task, which is solved, its passage clicked, and the game goes on in the hall; the cellar's
// portal leads into the ghost world. Passage and portal are clicked with SDL
// events.
#include "DelveCore/Game/GameDemoFixture.h"
#include "DelveCore/Game/GameScreenTestSupport.h"
#include "Support/DemoWindowFixture.h"
#include "Support/LocaleDoubles.h"
#include "Tessera/Game/ScreenTreeSupport.h"
#include "Tessera/Window/SdlTestSupport.h"

#include <DelveCore/Game/Equipment.h>
#include <DelveCore/Game/GameExtraSettingsObserver.h>
#include <DelveCore/Game/GameRunner.h>
#include <DelveCore/GameUI/FadeShieldScreen.h>
#include <DelveCore/GameUI/InventoryPanel.h>
#include <DelveCore/Level/HOCollector.h>
#include <DelveCore/Level/LevelScript.h>
#include <DelveCore/Location/LocImage.h>
#include <DelveCore/Location/LocObjectDesign.h>
#include <DelveCore/Location/LocPortal.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Data/Locale.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Game/ScreenManagerEventSink.h>
#include <Tessera/Game/Tools/FixedStepClock.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Window/Desktop.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

using tsr::RefCounterPtr;

using RunnerDemoTest = gamedemo::GameDemoFixture;

TEST_F(RunnerDemoTest, TheGardenTaskAndPassageLeadToTheHall) {
  ASSERT_EQ(L"garden", state->GetCurrentLocationName());
  int frame = 0;
  int phase = 0;
  int solvedAt = 0;
  tsr::PointT<int> door;
  float zoom = 0.0f;
  bool covered = false;
  const int result = RunWith([&] {
    ++frame;
    DelveCore::HOCollector* task = factory->made->task.Get();
    if (phase == 0 && frame == 3) {
      ASSERT_NE(nullptr, task) << "the garden's task runs";
      DelveCore::HOCollector::Objects objects;
      task->GetAllObjectsForSearchHelp(objects);
      for (const RefCounterPtr<DelveCore::LocObject>& object : objects)
        object->State().SetObjectFound(true);
      phase = 1;
    } else if (phase == 1 && !screen->IsOpWaited(L"")) {
      EXPECT_GT(task->GetSubTaskCount(), 0);
      // The vanish effects are over: the wait ended and play goes on.
      solvedAt = frame;
      EXPECT_TRUE(task->IsHOTaskSolved());
      // The player scrolls to the open passage and clicks it.
      DelveCore::Location& garden = *state->GetCurrentLocation();
      auto& passage = runnertest::FindObject<DelveCore::LocPassage>(garden, L"to hall");
      screen->GetLocationScreen()->EnsureVisible(passage, DelveCore::e_ViewChangeSpeed_Immediate);
      phase = 10;
    } else if (phase == 10) {
      DelveCore::Location& garden = *state->GetCurrentLocation();
      auto& passage = runnertest::FindObject<DelveCore::LocPassage>(garden, L"to hall");
      door = screen->GetLocationScreen()
                 ->GetLevelCoordConv(passage.Design().GetParallaxLevel())
                 .WorldToWindow(tsr::PointT<float>(3430.0f, 460.0f));
      wintest::Push(wintest::MotionEvent(windowId, door.x, door.y, 0));
      phase = 11;
    } else if (phase == 11) {
      wintest::Push(wintest::ButtonEvent(windowId, true, SDL_BUTTON_LEFT, door.x, door.y));
      phase = 12;
    } else if (phase == 12) {
      wintest::Push(wintest::ButtonEvent(windowId, false, SDL_BUTTON_LEFT, door.x, door.y));
      phase = 2;
    } else if (phase == 2 && state->GetCurrentLocation()->GetName().rfind(L"garden", 0) == 0) {
      zoom = std::max(zoom, screen->GetLocationScreen()->GetZoom());
      covered = covered || screen->GetFadeShield().IsFadedOut();
    } else if (phase == 2 && runner->GetCurrentLocationScreen() &&
               runner->GetCurrentLocationScreen()->GetLocation().GetName() == L"hall") {
      phase = 3;
      screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
    }
  });
  EXPECT_EQ(13, result);
  EXPECT_EQ(3, phase);
  EXPECT_GT(solvedAt, 3);
  const std::vector<std::wstring>& popped = trophies.titles;
  EXPECT_NE(popped.end(), std::find(popped.begin(), popped.end(), L"Sharp Eye"))
      << "the task solved without a hint pops its trophy up";
  EXPECT_GT(zoom, 1.2f) << "the passage click zooms";
  EXPECT_TRUE(covered) << "and fades to black";
  EXPECT_EQ(L"hall", state->GetCurrentLocationName());
  RefCounterPtr<tsr::XmlNode> saved;
  tsr::ActivePlayerDataStorage().Load(L"delve", saved);
  ASSERT_TRUE(saved);
  EXPECT_EQ(L"hall", saved->GetString(L"CurrentLocation", L""));
}

// Thin things to find (the key's bow, the bird) count a click a few pixels
// beside what is drawn of them, as a person aims: for each thing of the
// garden's task, points three pixels left of its leftmost drawn pixel and
// right of its rightmost one, on its middle row.
TEST_F(RunnerDemoTest, AClickBesideWhatIsDrawnOfAThingToFindCounts) {
  std::vector<std::string> missed;
  int checked = 0;
  RunWith([&] {
    DelveCore::HOCollector* task = factory->made->task.Get();
    if (!task)
      return;
    DelveCore::HOCollector::Objects objects;
    task->GetAllObjectsForSearchHelp(objects);
    for (const RefCounterPtr<DelveCore::LocObject>& object : objects) {
      auto* image = dynamic_cast<DelveCore::LocImage*>(object->GetImage());
      if (!image || !image->GetMask())
        continue;
      const tsr::RectT<float> rect = object->Design().GetPosition();
      const float y = std::floor((rect.top + rect.bottom) / 2) + 0.5f;
      float left = rect.right, right = rect.left;
      for (float x = std::floor(rect.left) + 0.5f; x < rect.right; x += 1.0f) {
        if (image->GetMask()->HitTestExact(tsr::PointT<float>(x, y))) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
      if (left > right)
        continue;
      ++checked;
      for (const float x : {left - 3.0f, right + 3.0f}) {
        if (!image->HitTest(tsr::PointT<float>(x, y)))
          missed.push_back(tsr::CharConv::WToU8(object->Design().GetReferenceName(true)) + " at " +
                           std::to_string(x) + "," + std::to_string(y));
      }
    }
    screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
  });
  EXPECT_GE(checked, 5);
  EXPECT_EQ(std::vector<std::string>(), missed);
}

TEST_F(RunnerDemoTest, TheCellarPortalTogglesTheGhostWorld) {
  state->SetCurrentLocation(L"cellar");
  DelveCore::Location& cellar = *state->GetCurrentLocation();
  DelveCore::LocPortal& portal = runnertest::FindObject<DelveCore::LocPortal>(cellar, L"ghost portal");
  // Opened as the joined amulet opens it.
  portal.State().SetExisting(true);
  int frame = 0;
  int entered = 0;
  const int result = RunWith([&] {
    ++frame;
    // The cellar has one level of the window's size: the portal's middle is at 360, 360.
    if (frame == 3) {
      ASSERT_TRUE(portal.IsExisting());
      wintest::Push(wintest::MotionEvent(windowId, 360, 360, 0));
    } else if (frame == 4) {
      wintest::Push(wintest::ButtonEvent(windowId, true, SDL_BUTTON_LEFT, 360, 360));
    } else if (frame == 5) {
      wintest::Push(wintest::ButtonEvent(windowId, false, SDL_BUTTON_LEFT, 360, 360));
    }
    if (frame > 5 && cellar.GameState().IsGhostWorld() && !entered) {
      entered = frame;
      screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
    }
  });
  EXPECT_EQ(13, result);
  EXPECT_GT(entered, 5) << "the portal's transition ended the loop with 4";
  EXPECT_TRUE(cellar.GameState().IsGhostWorld());
}

} // namespace

namespace {

// At night the search waits for the light: the torch and the battery are
// given with a word on what to do, and only once they are combined (no items
// combine while a search runs) does the flashlight switch on and the search
// by its light begin.
TEST_F(RunnerDemoTest, TheCellarNightLevelGivesTheLightBeforeItsSearch) {
  state->SetCurrentLocation(L"cellar");
  DelveCore::Location& cellar = *state->GetCurrentLocation();
  // As the level that sends the player down would enable it.
  cellar.GameState().SetCurrentLevel(false, L"cellar_night");
  const RefCounterPtr<DelveCore::LevelScript> level = state->GetCurrentLevel();
  ASSERT_TRUE(level);
  EXPECT_EQ(L"cellar_night", level->GetLevelName());
  const std::wstring& script = level->GetLuaScript();
  ASSERT_NE(std::wstring::npos, script.find(L"SetNight(true)"));
  EXPECT_LT(script.find(L"SetNight(true)"), script.find(L"RunHOTask()")) << "night comes before the task";
  int frame = 0;
  bool taskBeforeLight = false;
  bool combined = false;
  int subTasks = 0;
  RunWith([&] {
    ++frame;
    if (frame < 120) {
      taskBeforeLight = taskBeforeLight || factory->made->task;
    } else if (frame == 120) {
      // As a drop on the strip combines; the new tool's flight, which the
      // interface double does not run, ends in the equipment.
      combined = factory->made->GetInventoryPanel().CombineItems(L"torch", L"battery") == 1;
      state->GetEquipment()->AddItem(L"flashlight");
    } else if (frame == 240 && factory->made->task) {
      subTasks = factory->made->task->GetSubTaskCount();
    } else if (frame == 13 * 60) {
      screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
    }
  });
  EXPECT_FALSE(taskBeforeLight) << "no search in the dark";
  const std::vector<std::string>& remarks = factory->made->remarks;
  EXPECT_EQ(1, std::count_if(remarks.begin(), remarks.end(),
                             [](const std::string& r) { return r.rfind("cellar/MakeLight ", 0) == 0; }))
      << "the player is told";
  EXPECT_TRUE(combined);
  EXPECT_TRUE(state->GetEquipment()->IsItemActive(L"flashlight")) << "switched on as it is made";
  EXPECT_EQ(3, subTasks) << "the search starts by its light; the moth shows at night";
  EXPECT_EQ(0, std::count(remarks.begin(), remarks.end(), "common/FlashlightNeeded/TooDark 0 0"))
      << "no reminder with the light on";
}

} // namespace
