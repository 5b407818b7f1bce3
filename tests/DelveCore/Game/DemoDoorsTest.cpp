// The demo's doors over the demo data: every one is closed in a new game, so
// a click on it leads nowhere, and the story opens each from both sides.
#include "DelveCore/Game/GameDemoFixture.h"
#include "DelveCore/Game/GameScreenTestSupport.h"
#include "Tessera/Window/SdlTestSupport.h"

#include <DelveCore/Game/PassageRoute.h>
#include <DelveCore/Level/HOCollector.h>
#include <DelveCore/Location/LocObjectBinding.h>
#include <DelveCore/Location/LocPassage.h>
#include <DelveCore/Location/LocationGameState.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Nucleus/CharConv.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using tsr::RefCounterPtr;

class DemoDoorsTest : public gamedemo::GameDemoFixture {
protected:
  // Every passage of every location, "location/passage", with its open flag.
  std::map<std::string, bool> Doors() const {
    std::map<std::string, bool> doors;
    for (const RefCounterPtr<DelveCore::Location>& location : state->GetLocationManager().GetLocations()) {
      std::vector<RefCounterPtr<DelveCore::LocPassage>> passages;
      DelveCore::GetLocationPassages(*location, passages);
      for (const RefCounterPtr<DelveCore::LocPassage>& passage : passages)
        doors[tsr::CharConv::WToU8(location->GetName() + L"/" + passage->GetReferenceName(false))] =
            passage->IsPassageOpenFlag();
    }
    return doors;
  }
  bool WayFromGarden(const std::wstring& target) {
    unsigned hops = 0;
    RefCounterPtr<DelveCore::LocPassage> first;
    return DelveCore::FindPathToLocation(state->GetLocationManager(),
                                         *state->GetLocationManager().FindLocation(L"garden"), target, hops,
                                         first);
  }
  // The passage's middle in the window, once the screen shows it.
  tsr::PointT<int> Middle(DelveCore::LocPassage& passage) {
    DelveCore::LocationScreen& shown = *runner->GetCurrentLocationScreen();
    tsr::RectT<float> r;
    EXPECT_TRUE(DelveCore::RectBindingLocObject(shown.GetLocation(), passage).GetRectBinding(r));
    return tsr::PointT<int>(static_cast<int>((r.left + r.right) / 2),
                            static_cast<int>((r.top + r.bottom) / 2));
  }
};

TEST_F(DemoDoorsTest, EveryDoorIsClosedInANewGameAndTheStoryOpensThemAll) {
  const std::map<std::string, bool> fresh = Doors();
  ASSERT_EQ(9u, fresh.size());
  for (const auto& door : fresh)
    EXPECT_FALSE(door.second) << door.first << " is open in a new game";
  EXPECT_FALSE(WayFromGarden(L"hall")) << "no way leads out of the garden";

  // The level jump to the tower's first level passes the story's openings.
  ASSERT_TRUE(runner->RunGoToLevelCheat(L"TOWER_1"));
  for (const auto& door : Doors())
    EXPECT_TRUE(door.second) << door.first << " stays closed at the tower";
}

// The hall has no level in a new game: nothing stops the player but the
// door. Opened, the same click leads into the garden.
TEST_F(DemoDoorsTest, AClosedDoorLeadsNowhereUntilItIsOpened) {
  state->SetCurrentLocation(L"hall");
  auto& door = runnertest::FindObject<DelveCore::LocPassage>(*state->GetCurrentLocation(), L"to garden");
  int frame = 0;
  int clicked = -10;
  tsr::PointT<int> at;
  std::wstring afterClosedClick;
  const int result = RunWith([&] {
    ++frame;
    DelveCore::LocationScreen* shown = runner->GetCurrentLocationScreen();
    if (frame == 3) {
      shown->EnsureVisible(door, DelveCore::e_ViewChangeSpeed_Immediate);
    } else if (frame == 5 || frame == 200) {
      at = Middle(door);
      wintest::Push(wintest::MotionEvent(windowId, at.x, at.y, 0));
      clicked = frame;
    } else if (frame == clicked + 1) {
      wintest::Push(wintest::ButtonEvent(windowId, true, SDL_BUTTON_LEFT, at.x, at.y));
    } else if (frame == clicked + 2) {
      wintest::Push(wintest::ButtonEvent(windowId, false, SDL_BUTTON_LEFT, at.x, at.y));
    } else if (frame == 190) {
      // Longer than a passage's zoom and fade.
      afterClosedClick = shown->GetLocation().GetName();
      EXPECT_FLOAT_EQ(1.0f, shown->GetZoom()) << "no way in starts";
      door.SetPassageOpen(true, true);
    } else if (frame > 200 && shown && shown->GetLocation().GetName() != L"hall") {
      screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
    }
  });
  EXPECT_EQ(13, result);
  EXPECT_EQ(L"hall", afterClosedClick);
  EXPECT_EQ(L"garden", state->GetCurrentLocationName()) << "the opened door leads on";
}

// The garden's search opens its door to the hall and the hall's door back.
TEST_F(DemoDoorsTest, TheGardenSearchOpensItsDoorFromBothSides) {
  auto checkpoint = [this] {
    return state->GetCurrentLocation()->GameState().LevelState().GetScriptCheckpoint();
  };
  auto& out = runnertest::FindObject<DelveCore::LocPassage>(*state->GetCurrentLocation(), L"to hall");
  auto& back = runnertest::FindObject<DelveCore::LocPassage>(
      *state->GetLocationManager().FindLocation(L"hall"), L"to garden");
  int frame = 0;
  bool openDuringSearch = true;
  RunWith([&] {
    ++frame;
    if (frame == 3) {
      ASSERT_TRUE(factory->made->task) << "the script started the garden's task";
      openDuringSearch = out.IsPassageOpenFlag() || back.IsPassageOpenFlag();
      factory->made->task->CheatSolve();
    }
    if (frame > 3 && checkpoint() == -1)
      screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
  });
  EXPECT_FALSE(openDuringSearch);
  EXPECT_EQ(-1, checkpoint());
  EXPECT_TRUE(out.IsPassageOpenFlag());
  EXPECT_TRUE(back.IsPassageOpenFlag());
}

} // namespace
