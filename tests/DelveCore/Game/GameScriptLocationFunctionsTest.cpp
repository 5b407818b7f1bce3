// Script functions on locations as a whole: passages, leaving, exit blocks,
// portals, animations, particles, night and the flashlight, over the demo
// data; and what a replay before its checkpoint still does.
#include "DelveCore/Game/GameScriptFunctionTestSupport.h"

#include <DelveCore/Location/LocAnimation.h>
#include <DelveCore/Location/LocAnimationCase.h>
#include <DelveCore/Location/LocDrag.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/LocPassage.h>
#include <DelveCore/Location/LocationGameState.h>
#include <DelveCore/Location/LocationParticles.h>
#include <DelveCore/LocationScreen/LocationNightDrawer.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Timeline/TimelineAnimation.h>

#include <gtest/gtest.h>

namespace {

using DelveCore::LocPassage;

// Pairs the shared fixture with a typed lookup of passages. The tests here work in one way: Enter
// puts a demo location in, Run executes a Lua chunk and returns its error text, and the C++ state
// is then read to see what the chunk did. Effects that take time are played on with Frames or
// FramesUntil.
class LocationFunctionsTest : public scripttest::ScriptFunctionFixture {
protected:
  LocPassage& Passage(const wchar_t* id, const wchar_t* location = L"") {
    // The reference form of the cast throws std::bad_cast when the id belongs to an object of
    // another type, so a wrong id fails at the lookup and not later through a null pointer.
    return dynamic_cast<LocPassage&>(Object(id, location));
  }
};

TEST_F(LocationFunctionsTest, PassagesOpenAndCloseHereAndElsewhere) {
  Enter(L"garden");
  LocPassage& door = Passage(L"~16");
  LocPassage& cellarDoor = Passage(L"~9", L"hall");
  struct Case {
    const char* chunk;
    LocPassage* passage;
    bool open;
    bool showClosedAsOpen;
    bool showOpenAsClosed;
  };
  // The rows run in order on the same two doors, each starting from what the one before left.
  // Closing writes only the closed-as-open display and opening only the open-as-closed one: row
  // two opens the door and the closed display stays true until row three closes it again. The last
  // row's calls find no matching passage and must leave the cellar door alone.
  for (const Case& c : std::vector<Case>{
           {"ClosePassage('~16', true)", &door, false, true, false},
           {"OpenPassage('~16')", &door, true, true, false},
           {"ClosePassage('~16')", &door, false, false, false},
           {"OpenPassageEx('~16', '', true)", &door, true, false, true},
           {"OpenPassage('~16')", &door, true, false, false},
           {"ClosePassageEx('~9', 'hall', 1)", &cellarDoor, false, true, false},
           {"OpenPassageEx('~9', 'hall')", &cellarDoor, true, true, false},
           {"ClosePassageEx('~9', 'attic') ClosePassage('~9') ClosePassage('vase')", &cellarDoor, true, true,
            false},
       }) {
    SCOPED_TRACE(c.chunk);
    EXPECT_EQ("", Run(c.chunk));
    EXPECT_EQ(c.open, c.passage->IsPassageOpenFlag());
    EXPECT_EQ(c.showClosedAsOpen, c.passage->IsShowClosedAsOpen());
    EXPECT_EQ(c.showOpenAsClosed, c.passage->IsShowOpenAsClosed());
  }
}

TEST_F(LocationFunctionsTest, GoingElsewhereEndsTheLoopOfPlayWithTwo) {
  DelveCore::Location& garden = Enter(L"garden");
  EXPECT_EQ("", Run("GotoLocation('attic') GotoLocation('') after = 1"));
  EXPECT_EQ("1", Global("after"));
  EXPECT_TRUE(screen->IsScreenLoopRunning()) << "an unknown name changes nothing";

  // The second argument chooses the ghost world of the target. The function only ends the loop
  // with a reason and a target name.
  EXPECT_EQ("", Run("GotoLocation('hall', true) after = 2"));
  EXPECT_EQ("2", Global("after")) << "the script goes on to its next wait";
  EXPECT_FALSE(screen->IsScreenLoopRunning());
  EXPECT_EQ(DelveCore::e_GameNavigate_GotoLocation, screen->GetQuitReason());
  EXPECT_EQ(std::wstring(L"hall"), screen->GetQuitInfo());
  EXPECT_TRUE(state->GetLocationManager().FindLocation(L"hall")->GameState().IsGhostWorld());

  // Through a passage: only an open one, entered after its effect.
  screen->BeginScreenLoop();
  // GotoLocation above ended the loop, so it is begun and set up again. Otherwise the check that a
  // closed passage leaves it running would fail whatever GotoPassage does.
  screen->InitScreenLoop(false);
  Passage(L"~16").SetPassageOpen(false, true);
  EXPECT_EQ("", Run("GotoPassage('~16') GotoPassage('vase') GotoPassage('nothing')"));
  // An opened passage quits only after its effect, so checking right after the call would miss a
  // late quit; 90 frames are one and a half seconds.
  Frames(90);
  EXPECT_TRUE(screen->IsScreenLoopRunning()) << "a closed passage is not entered";
  Passage(L"~16").SetPassageOpen(true, true);
  EXPECT_EQ("", Run("GotoPassage('~16')"));
  EXPECT_LT(0, FramesUntil([&] { return !screen->IsScreenLoopRunning(); }, 300));
  EXPECT_EQ(DelveCore::e_GameNavigate_GotoLocation, screen->GetQuitReason());
  EXPECT_EQ(std::wstring(L"hall"), screen->GetQuitInfo());
  EXPECT_EQ(&garden, state->GetCurrentLocation()) << "the runner moves on, not the function";
}

TEST_F(LocationFunctionsTest, ExitBlocksPortalsAndTheExtraEnvironment) {
  DelveCore::Location& hall = Enter(L"hall");
  DelveCore::LocationGameState& game = hall.GameState();
  // The first argument is the remark for a refused exit, the second the one target that stays
  // open. Without the second, as in the next block, the garden is blocked as well.
  EXPECT_EQ("", Run("SetLocationExitBlock('no_way_out', 'garden')"));
  EXPECT_TRUE(game.IsLocationExitBlocked(L"cellar"));
  EXPECT_FALSE(game.IsLocationExitBlocked(L"garden")) << "the allowed target";
  EXPECT_EQ(std::wstring(L"no_way_out"), game.GetExitBlockedRemark());
  EXPECT_EQ("", Run("SetLocationExitBlock('stay')"));
  EXPECT_TRUE(game.IsLocationExitBlocked(L"garden"));
  EXPECT_EQ("", Run("RemoveLocationExitBlock()"));
  EXPECT_FALSE(game.IsLocationExitBlocked(L"cellar"));
  EXPECT_EQ(std::wstring(), game.GetExitBlockedRemark());

  // Each location holds its own extra sound: the first call sets the hall's, the second names the
  // cellar. The call without arguments further down clears that of the current location.
  EXPECT_EQ("", Run("SetLocationExtraEnvironment('Wind') SetLocationExtraEnvironment('Drip', 'cellar')"));
  EXPECT_EQ(std::wstring(L"Wind"), game.GetExtraEnvironmentSound());
  EXPECT_EQ(std::wstring(L"Drip"),
            state->GetLocationManager().FindLocation(L"cellar")->GameState().GetExtraEnvironmentSound());
  EXPECT_EQ("", Run("SetLocationExtraEnvironment()"));
  EXPECT_EQ(std::wstring(), game.GetExtraEnvironmentSound());

  Enter(L"cellar");
  DelveCore::LocObject& portal = Object(L"~13");
  // Neither portal function takes an id. They act on the portal of the current location, which is
  // why the cellar is entered first, and they work by switching its existence.
  EXPECT_EQ("", Run("ClosePortal()"));
  EXPECT_FALSE(portal.State().IsExisting());
  EXPECT_EQ("", Run("OpenPortal()"));
  EXPECT_TRUE(portal.State().IsExisting());
}

TEST_F(LocationFunctionsTest, AnimationsAndParticleEffectsStartAndStop) {
  Enter(L"garden");
  auto& bird = dynamic_cast<DelveCore::LocAnimation&>(Object(L"flying"));
  DelveCore::LocAnimationCase& flight = *bird.GetCase(L"");
  Frames(2);
  // A missing object ends the call before the second argument is read, so a text that is no number
  // raises no argument error here.
  EXPECT_EQ("", Run("StartAnimation('flying/none') StartAnimation('nothing', 'not a number')"));
  EXPECT_EQ("", Run("StartAnimation('flying', 1)"));
  EXPECT_TRUE(flight.IsStarted());
  Frames(150);
  EXPECT_FLOAT_EQ(1.0f, flight.GetTimeline().GetFrame()) << "held at the stop frame";
  EXPECT_TRUE(flight.IsStarted());
  EXPECT_EQ("", Run("ContinueAnimation('flying')"));
  // Two conditions are polled because the timeline may run past frame 1 or reach its end and stop.
  // Afterwards -1 stands for "no stop frame".
  EXPECT_LT(0, FramesUntil([&] { return flight.GetTimeline().GetFrame() > 1.0f || !flight.IsStarted(); }));
  EXPECT_EQ(-1.0f, flight.GetStopFrame());

  DelveCore::LocationParticles& particles = *state->GetCurrentLocation()->GetParticles();
  // The effect is stopped first so that finding its name in the list later proves the start. The
  // unknown name in the second chunk must not disturb it.
  EXPECT_EQ("", Run("StopParticleEffect('fireflies')"));
  EXPECT_EQ(std::wstring::npos, particles.GetStartedEffects().find(L"fireflies"));
  EXPECT_EQ("", Run("StartParticleEffect('fireflies') StartParticleEffect('nothing')"));
  EXPECT_NE(std::wstring::npos, particles.GetStartedEffects().find(L"fireflies"))
      << runnertest::Narrow(particles.GetStartedEffects());
}

TEST_F(LocationFunctionsTest, NightDarknessAndTheFlashlight) {
  DelveCore::Location& cellar = Enter(L"cellar");
  struct Case {
    const char* chunk;
    bool night;
    bool dark;
  };
  // Flags follow Lua's truth: zero and texts count as true, nil and false as false. A bare
  // SetNight() turns the night off, and row two shows that it leaves the darkness of row one in
  // place.
  for (const Case& c : std::vector<Case>{{"SetNight(true) SetDark(0)", true, true},
                                         {"SetNight()", false, true},
                                         {"SetNight(1) SetDark(nil)", true, false},
                                         {"SetNight(false) SetDark('')", false, true}}) {
    SCOPED_TRACE(c.chunk);
    EXPECT_EQ("", Run(c.chunk));
    EXPECT_EQ(c.night, cellar.GameState().IsNight());
    EXPECT_EQ(c.dark, cellar.GameState().IsDark());
  }

  DelveCore::LocationNightDrawer& drawer = *runner->GetCurrentLocationScreen()->GetNightDrawer();
  // The third argument is a speed in pixels a second. At 10, the ten frames below cover less than
  // two pixels, so the move is still waited for.
  EXPECT_EQ("", Run("CaptureFlashlight() MoveFlashlight(500, 300, 10)"));
  EXPECT_TRUE(drawer.IsFlashlightCaptured());
  EXPECT_TRUE(Waited(L"flashlight"));
  Frames(10);
  EXPECT_TRUE(Waited(L"flashlight")) << "a slow move";
  EXPECT_EQ("", Run("MoveFlashlight(100, 120)"));
  EXPECT_EQ(100.0f, drawer.GetFlashlightPosition().x) << "without a speed at once";
  EXPECT_EQ(120.0f, drawer.GetFlashlightPosition().y);
  EXPECT_EQ(1, FramesUntil([&] { return !Waited(L"flashlight"); })) << "the slow move's wait went";
  EXPECT_EQ(100.0f, drawer.GetFlashlightPosition().x);
  // From x 100 to 160 at 120 pixels a second takes half a second, which is 30 frames.
  EXPECT_EQ("", Run("MoveFlashlight(160, 120, 120)"));
  EXPECT_NEAR(30, FramesUntil([&] { return !Waited(L"flashlight"); }), 2) << "60 pixels at 120 a second";
  EXPECT_NEAR(160.0f, drawer.GetFlashlightPosition().x, 0.01f);
  EXPECT_EQ("", Run("ReleaseFlashlight()"));
  EXPECT_FALSE(drawer.IsFlashlightCaptured());
  EXPECT_NE(std::string::npos, Run("MoveFlashlight(1)").find("bad argument #2"));
}

TEST_F(LocationFunctionsTest, BeforeTheCheckpointOnlyActivatingAndTheFlashlightAct) {
  DelveCore::Location& hall = Enter(L"hall", true);
  DelveCore::LocObject& hat = Object(L"hat");
  LocPassage& door = Passage(L"~9");
  // Open, as the story leaves it once the hall is done.
  door.SetPassageOpen(true, true);
  // The calls that must do nothing come first and the two that must act come last, so the final
  // checks also prove that no ignored call stopped the chunk with an error.
  EXPECT_EQ("",
            Run("RemoveObject('hat') MoveObject('hat', 10, 10, 1) ShowObjectAdvice('hat') "
                "ClosePassage('~9') SetNight(true) SetLocationExitBlock('x') GotoLocation('garden') "
                "Zoom(2, 'hat', 'instance') ClosePortal() CollectObject('hat') parallax = IsWithParallax() "
                "ActivateObject('~12') CaptureFlashlight()"));
  EXPECT_TRUE(hat.State().IsExisting());
  EXPECT_FALSE(hat.State().IsAdviceShown());
  EXPECT_FALSE(hat.State().IsObjectFound());
  EXPECT_TRUE(door.IsPassageOpenFlag());
  EXPECT_FALSE(hall.GameState().IsNight());
  EXPECT_FALSE(hall.GameState().IsLocationExitBlocked(L"garden"));
  EXPECT_TRUE(screen->IsScreenLoopRunning());
  EXPECT_FALSE(Waited(L""));
  EXPECT_EQ(1.0f, runner->GetCurrentLocationScreen()->GetZoom());
  EXPECT_EQ("nil", Global("parallax")) << "a query gives no value";
  EXPECT_TRUE(dynamic_cast<DelveCore::LocDrag&>(Object(L"~12")).IsActiveForSearch());
  EXPECT_TRUE(runner->GetCurrentLocationScreen()->GetNightDrawer()->IsFlashlightCaptured());
  EXPECT_EQ("", Run("ReleaseFlashlight()"));
  EXPECT_FALSE(runner->GetCurrentLocationScreen()->GetNightDrawer()->IsFlashlightCaptured());
}

} // namespace
