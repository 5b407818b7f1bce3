// Transitions of the game screen: a passage or portal click zooms and fades
// before the loop of play ends; a faded quit waits for screen transitions.
#include "DelveCore/Game/GameScreenTestSupport.h"

#include <DelveCore/GameUI/FadeShieldScreen.h>
#include <DelveCore/Location/LocPortal.h>

#include <Tessera/Game/TransitionInfo.h>

#include <gtest/gtest.h>

namespace {

using tsr::RefCounterPtr;

// Drives a game screen frame by frame and checks how a passage click, a portal click or a faded
// quit ends its loop of play. A test may first write passage effect keys with Settings; Enter then
// builds the screen and lets the location fade in. The test sends a click or a quit request, and
// Frames advances the clocks until the loop ends and hands back the quit reason as a number. The
// fade shield's cover and the frames field show how far a transition has come.
class TransitionTest : public runnertest::GameScreenFixture {
protected:
  // The fixture's settings with the passage effect's keys.
  void Settings(const std::string& passageEffect) {
    // The block goes in just before the SonoEvents tag. That tag must be present in the base XML,
    // since inserting at npos throws std::out_of_range.
    std::string xml = runnertest::c_ProjectXml;
    xml.insert(xml.find("<SonoEvents>"), "<PassageEffect>" + passageEffect + "</PassageEffect>");
    Put("GameData/xml/project.xml", xml);
    // Without this, a project.xml already held in the cache could be used in place of the one just
    // written. Call Settings before Enter, which builds the screen.
    tsr::ResourceLoader::Instance().ClearCache();
  }
  // The game screen over the named location, its loop started.
  DelveCore::Location& Enter(const std::wstring& name) {
    MakeScreen();
    screen->SetActive(true);
    screen->SetLocation(&MakeLocationScreen(name));
    screen->BeginScreenLoop();
    screen->InitScreenLoop(false);
    Frames(120, false); // the new location has faded in
    return Find(name);
  }
  // Frames until the loop ends (its reason) or the count runs out (-1).
  int Frames(int count, bool untilQuit = true) {
    // With untilQuit false the loop runs the full count and gives -1 even if play has ended, so -1
    // then says nothing about the loop. A null location screen is skipped.
    for (int i = 0; i < count; ++i) {
      // Every screen's clock ticks once a frame, as after a display.
      for (tsr::Screen* ticked :
           {static_cast<tsr::Screen*>(screen.Get()), static_cast<tsr::Screen*>(screen->GetLocationScreen())})
        if (ticked)
          ticked->GetClock().SetFrameTime(static_cast<float>(tsr::FixedStepClock::c_FrameStep));
      screen->CalcScene();
      // Counted before the quit check, so the frame that ends the loop is included. The field adds
      // up over calls, so a test that measures sets it to 0 first.
      ++frames;
      if (untilQuit && !screen->IsScreenLoopRunning())
        return static_cast<int>(screen->GetQuitReason());
    }
    return -1;
  }
  void OpenDoorAndClick(DelveCore::Location& garden) {
    auto& door = Object<DelveCore::LocPassage>(garden, L"door");
    // The door must be open first; a click on it closed starts no effect, as
    // AClosedPassageGivesOnlyItsSound checks.
    door.SetPassageOpen(true, true);
    garden.Signal(&DelveCore::LocationEventSink::OnPassageClicked, garden,
                  std::make_pair(&door, tsr::PointT<float>(50, 50)));
  }
  const DelveCore::FadeShieldScreen& Shield() const { return screen->GetFadeShield(); }

  int frames = 0;
};

TEST_F(TransitionTest, APassageClickZoomsFadesAndEntersOnce) {
  Settings("<SonoEnterLocation>Enter</SonoEnterLocation><SonoSwapGhostWorld>Swap</SonoSwapGhostWorld>");
  DelveCore::Location& garden = Enter(L"garden");
  EXPECT_EQ(0.0f, Shield().GetCover());
  // Marks where the sound list stands before the click, so that Events(heard) leaves out sounds
  // from entering the garden.
  const size_t heard = library.Names().size();
  OpenDoorAndClick(garden);
  EXPECT_EQ((std::vector<std::string>{"Enter"}), Events(heard));
  EXPECT_TRUE(Shield().IsLoadingTextShown() || Shield().IsFadingOut());
  // Half of the one-second fade: 30 of about 60 frames, so the cover should be near 0.5 and the
  // check below asks for more than 0.4.
  EXPECT_EQ(-1, Frames(30));
  EXPECT_GT(Shield().GetCover(), 0.4f) << "fading out";
  // The second click lands while the first is still fading. It must not add a sound or restart the
  // fade, or the remaining frames would exceed 30.
  OpenDoorAndClick(garden);
  EXPECT_EQ((std::vector<std::string>{"Enter"}), Events(heard)) << "a second click is ignored without sound";
  frames = 0;
  EXPECT_EQ(2, Frames(60));
  EXPECT_NEAR(30, frames, 2) << "the entry comes when the one-second fade is complete";
  EXPECT_EQ(std::wstring(L"hall"), screen->GetQuitInfo());
  EXPECT_FLOAT_EQ(1.0f, screen->GetLocationScreen()->GetZoom()) << "the view is reset";
  // One frame more than a one-second fade needs. The loop has already ended here, so untilQuit
  // must be false, or Frames would return 2 after a single frame.
  EXPECT_EQ(-1, Frames(61, false));
  EXPECT_EQ(0.0f, Shield().GetCover()) << "and fades in again";
}

TEST_F(TransitionTest, NoDurationAndNoZoomStillEnter) {
  // Both values lie below what the effect accepts: a duration of 0 is raised to 0.0001 and a zoom
  // of 0.5 to 1.
  Settings("<Duration>0</Duration><Zoom>0.5</Zoom>");
  DelveCore::Location& garden = Enter(L"garden");
  EXPECT_FLOAT_EQ(0.0001f, screen->GetPassageEffect().GetSettings().duration);
  EXPECT_FLOAT_EQ(1.0f, screen->GetPassageEffect().GetSettings().zoom);
  OpenDoorAndClick(garden);
  EXPECT_EQ(2, Frames(2)) << "the entry comes on the next frame";
  EXPECT_FLOAT_EQ(1.0f, screen->GetLocationScreen()->GetZoom()) << "never zoomed";
}

TEST_F(TransitionTest, AClosedPassageGivesOnlyItsSound) {
  DelveCore::Location& garden = Enter(L"garden");
  auto& door = Object<DelveCore::LocPassage>(garden, L"door");
  garden.Signal(&DelveCore::LocationEventSink::OnPassageClicked, garden,
                std::make_pair(&door, tsr::PointT<float>(50, 50)));
  EXPECT_FALSE(screen->GetPassageEffect().IsRunning());
  // With no effect running, 120 frames pass and the loop of play goes on.
  EXPECT_EQ(-1, Frames(120));
}

TEST_F(TransitionTest, APortalClickSendsTwoEventsAndEndsWithFour) {
  Settings("<SonoEnterLocation>Enter</SonoEnterLocation><SonoSwapGhostWorld>Swap</SonoSwapGhostWorld>");
  DelveCore::Location& hall = Enter(L"hall");
  auto& portal = Object<DelveCore::LocPortal>(hall, L"portal");
  ASSERT_TRUE(portal.IsExisting());
  const size_t heard = library.Names().size();
  hall.Signal(&DelveCore::LocationEventSink::OnPortalClicked, hall,
              std::make_pair(&portal, tsr::PointT<float>(150, 50)));
  // Both events are configured, and the portal plays them in this order; the passage click above
  // plays Enter alone.
  EXPECT_EQ((std::vector<std::string>{"Enter", "Swap"}), Events(heard));
  EXPECT_FALSE(Shield().IsLoadingTextShown()) << "no loading text for a portal";
  EXPECT_EQ(4, Frames(90));
  // A portal leaves the quit info empty, whereas the passage gives the name of the location it
  // leads to.
  EXPECT_EQ(std::wstring(), screen->GetQuitInfo());
}

TEST_F(TransitionTest, AFadedQuitKeepsTheFirstReasonAndWaitsForTransitions) {
  Enter(L"garden");
  screen->FadeQuitScreenLoop(DelveCore::e_GameNavigate_ParallaxChanged, L"ignored");
  // The second request comes while the first is pending, so its reason is dropped and the loop
  // ends with 3, the first one's. The text passed with the first request does not reach the quit
  // info either.
  screen->FadeQuitScreenLoop(DelveCore::e_GameNavigate_AllWaitedOpsOver, L"");
  EXPECT_TRUE(screen->IsScreenLoopRunning()) << "the fade comes first";
  EXPECT_EQ(3, Frames(90));
  EXPECT_EQ(std::wstring(), screen->GetQuitInfo());
  EXPECT_TRUE(Shield().IsLoadingTextShown());

  // A popup still opening holds the fade back.
  screen->BeginScreenLoop();
  screen->InitScreenLoop(false);
  // Gives the shield time to fade in again, so that a cover of 0 further down proves that no new
  // fade began.
  Frames(90, false);
  RefCounterPtr<gametest::LoopScreen> popup = new gametest::LoopScreen(*context);
  // Frames ticks the game screen and its location screen but not the popup, so this half-second
  // opening stays unfinished through the 90 frames below.
  popup->SetTransition(tsr::e_Transition_Open, tsr::TransitionInfo(tsr::e_TransitionEffect_Fade, 0.5f));
  tsr::ScreenId id;
  manager->ShowPopup(*popup, id);
  ASSERT_FALSE(manager->IsTransitionOver());
  screen->FadeQuitScreenLoop(DelveCore::e_GameNavigate_ParallaxChanged, L"");
  EXPECT_EQ(-1, Frames(90));
  EXPECT_EQ(0.0f, Shield().GetCover()) << "no fade while the popup opens";
  manager->WaitTransitionsEnd();
  ASSERT_TRUE(manager->IsTransitionOver());
  // The quit requested before the wait is still pending and now fades without a new call, ending
  // with the same reason 3.
  EXPECT_EQ(3, Frames(90));
  manager->ClosePopup(id);
}

} // namespace
