// The hall as a person sees it in the game: the pointer held at the window's
// edge scrolls it at a pace a person can follow.
#include "DelveCore/Game/GameDemoFixture.h"
#include "DelveCore/Game/GameScreenTestSupport.h"
#include "Tessera/Window/SdlTestSupport.h"

#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Game/Tools/FixedStepClock.h>
#include <Tessera/Window/Window.h>

#include <gtest/gtest.h>

namespace {

using DemoHallViewTest = gamedemo::GameDemoFixture;

// From the hall's left end to its right end with the pointer in the outer
// edge band, counted in fixed steps of 1/60 s.
TEST_F(DemoHallViewTest, TheEdgeScrollCrossesTheHallAtAPersonsPace) {
  state->SetCurrentLocation(L"hall");
  int frame = 0;
  int start = 0;
  int still = 0;
  float from = 0, last = 0;
  const int result = RunWith([&] {
    ++frame;
    DelveCore::LocationScreen* shown = runner->GetCurrentLocationScreen();
    if (!shown)
      return;
    const int front = shown->GetFrontLevel();
    const float center = shown->GetLevelProjection(front).GetWorldView().GetViewCenter().x;
    if (!start && !shown->IsScrollInProgress() && shown->IsUserParallaxScrollingEnabled()) {
      shown->SetViewCenter(front, 0, DelveCore::e_ViewChangeSpeed_Immediate);
      const int width = shown->GetWindow().GetVideoMode().GetWidth();
      wintest::Push(wintest::MotionEvent(windowId, width - 2, 300, 0));
      start = frame;
      from = last = shown->GetLevelProjection(front).GetWorldView().GetViewCenter().x;
      return;
    }
    if (!start)
      return;
    still = center == last ? still + 1 : 0;
    last = center;
    if (still == 5)
      screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
  });
  EXPECT_EQ(13, result);
  ASSERT_GT(start, 0) << "the hall never let the player scroll";
  EXPECT_GT(last - from, 2000.0f) << "the edge scroll crossed the hall";
  const double seconds = (frame - start - 5) * tsr::FixedStepClock::c_FrameStep;
  EXPECT_GE(seconds, 4.0) << "too fast to follow";
  EXPECT_LE(seconds, 12.0) << "too slow";
}

} // namespace
