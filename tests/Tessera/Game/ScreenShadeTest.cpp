/*
 * Checks the dark shade that the manager lays between a main screen and a shaded modal popup: when
 * there is one, how dark it is, and that it goes with its popup. PutShade writes the shade's
 * settings, and the fixture exists over two bases, a plain context for counting popups and a GL
 * context for reading pixels. The shade counts as a popup of its own, so PopupCount shows it.
 * Hooks running inside the modal loops take the readings, since the popups are already closing
 * when ShowPopupModal returns.
 */
#include "Tessera/Game/TreeManagerFixture.h"

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/ScreenList.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/ScreenTransitionColorFade.h>
#include <Tessera/Nucleus/RuntimeEnvironment.h>

using gametest::Frame;
using gametest::Log;
using gametest::TreeScreen;
using tsr::RefCounterPtr;
using tsr::ScreenId;
using tsr::ScreenManager;
using tsr::TransitionInfo;

namespace {

// The base is a template parameter, so inherited members need this-> to be found. DrawAndRead is
// compiled only where it is used, which keeps the plain fixture free of GL calls.
template <class Base> class ShadeFixture : public gametest::TreeManagerFixture<Base> {
protected:
  void SetUp() override {
    gametest::TreeManagerFixture<Base>::SetUp();
    PutShade("0.5");
  }
  void TearDown() override {
    // The low performance flag is global, so it is cleared before the next test.
    tsr::RuntimeEnvironment::Init(false, false);
    gametest::TreeManagerFixture<Base>::TearDown();
  }
  void PutShade(const std::string& transparency) {
    this->Put("GameData/xml/framework.xml",
              "<framework><PauseShade><Transparency>" + transparency +
                  "</Transparency><ShowDuration>0.1</ShowDuration>"
                  "<RemoveDuration>0.1</RemoveDuration></PauseShade></framework>");
    // Without this a file that has been read before would still be served from the cache, and a
    // second PutShade in the same test would have no effect.
    tsr::ResourceLoader::Instance().ClearCache();
  }
  // Draws the tree once more and reads the middle of the window.
  tsr::Color DrawAndRead() {
    tsr::Renderer& renderer = this->context->GetRenderer();
    renderer.Begin2DScene();
    this->manager->GetRootScreen()->RenderScene();
    renderer.End2DScene();
    // The pixel is read before Display, because the content of the back buffer is undefined after
    // a swap.
    const tsr::Color color = gametest::GLContextFixture::Pixel(400, 300);
    renderer.Display();
    return color;
  }
};

using ScreenShadeTest = ShadeFixture<gametest::ContextFixture>;
using ScreenShadePixelTest = ShadeFixture<gametest::GLContextFixture>;

// Each shaded popup counts twice in the list, once for itself and once for its shade: 2 with p1
// open and 4 with p2 over it. Without a main screen or with low performance there are only the
// popups, 1 and 2.
TEST_F(ScreenShadeTest, EveryShadedModalPopupOverAMainScreenGetsItsOwnShade) {
  struct Case {
    const char* name;
    bool lowPerformance, main;
    size_t popupsInFirst, popupsInSecond;
  } cases[] = {
      {"no main screen", false, false, 1, 2},
      {"shaded", false, true, 2, 4},
      {"low performance", true, true, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tsr::RuntimeEnvironment::Init(false, c.lowPerformance);
    const RefCounterPtr<TreeScreen> m = Make("m"), p1 = Make("p1"), p2 = Make("p2");
    if (c.main) {
      manager->ShowMainScreen(*m, false, 0.0);
      Frame(*renderer, *manager->GetRootScreen());
    }
    size_t inFirst = 0, inSecond = 0;
    bool presentInFirst = false, presentInSecond = false;
    p1->onCalc = [&](int frame) {
      if (frame == 3) {
        inFirst = PopupCount();
        presentInFirst = manager->IsScreenShadePresent();
        manager->ShowPopupModal(*p2, true, 0.0);
      }
      // The call at frame 3 returns only after p2 has ended, so p1 quits when it is on top again.
      if (frame == 5)
        p1->QuitScreenLoop();
    };
    p2->onCalc = [&](int frame) {
      if (frame == 3) {
        inSecond = PopupCount();
        presentInSecond = manager->IsScreenShadePresent();
        p2->QuitScreenLoop();
      }
    };
    manager->ShowPopupModal(*p1, true, 0.0);
    EXPECT_EQ(c.popupsInFirst, inFirst);
    EXPECT_EQ(c.popupsInSecond, inSecond);
    // Two entries for a single popup mean that a shade was made, so the same column gives the
    // expected presence for both levels.
    EXPECT_EQ(c.popupsInFirst == 2, presentInFirst);
    EXPECT_EQ(c.popupsInFirst == 2, presentInSecond);
    // The shades fade out with their popups and leave the list.
    manager->WaitTransitionsEnd();
    EXPECT_EQ(0u, PopupCount());
    EXPECT_FALSE(manager->IsScreenShadePresent());
    manager->ShowMainScreen(*Make("next"), false, 0.0);
    manager->WaitTransitionsEnd();
  }
}

TEST_F(ScreenShadeTest, TheShadeFollowsARecreatedCoveredScreen) {
  const RefCounterPtr<TreeScreen> m = Make("m"), p = Make("p"), next = Make("next");
  RefCounterPtr<TreeScreen> replacement = Make("m2");
  replacement->SetTransition(tsr::e_Transition_Close,
                             TransitionInfo(tsr::e_TransitionEffect_FadeBlack, 0.5f));
  // The value -1 means that no close fade has been seen yet; it also makes the hook record only
  // the first one.
  float startingOpacity = -1;
  replacement->onCalc = [&](int) {
    if (replacement->lastStarted && replacement->lastStarted->IsCloseTransition() && startingOpacity < 0) {
      // The cast is unchecked and relies on the FadeBlack effect set above, which makes the close
      // transition a colour fade.
      startingOpacity =
          static_cast<tsr::ScreenTransitionColorFade*>(replacement->lastStarted)->GetStartingShadeOpacity();
      p->QuitScreenLoop();
    }
  };
  manager->ShowMainScreen(*m, false, 0.0);
  Frame(*renderer, *manager->GetRootScreen());
  p->onCalc = [&](int frame) {
    if (frame == 20) {
      // The covered screen is exchanged first and then sent away by a new main screen, so it is
      // the replacement that starts the close fade under the popup.
      m->HandleRecreate(replacement);
      manager->ShowMainScreen(*next, false, 0.0);
    }
    // Ends the modal loop even if the fade never starts; the opacity is then still -1 and the
    // check fails.
    if (frame > 200)
      p->QuitScreenLoop();
  };
  manager->ShowPopupModal(*p, true, 0.0);
  EXPECT_FLOAT_EQ(0.5f, startingOpacity) << "handed over by the replacement's fade";
  // The hook reaches the screen through the variable replacement itself. It is removed before that
  // is set to null, because the frames run by the wait below could still call it.
  replacement->onCalc = nullptr;
  replacement = nullptr;
  manager->WaitTransitionsEnd();
}

// However a shaded modal popup ends, its shade goes with it; and while it
// is up its shade's pending fade out counts as no running transition.
TEST_F(ScreenShadeTest, TheShadeGoesWithItsPopupHoweverItEnds) {
  const RefCounterPtr<TreeScreen> m = Make("m"), p = Make("p");
  manager->ShowMainScreen(*m, false, 0.0);
  Frame(*renderer, *manager->GetRootScreen());
  bool settled = false, waited = false, stuck = false;
  p->onCalc = [&](int frame) {
    if (frame == 20 && !waited) {
      // Read before the wait, which would otherwise bring about the very state that is being
      // tested.
      settled = manager->IsTransitionOver();
      waited = true;
      manager->WaitTransitionsEnd();
    }
    // A wait that never ends is cut short.
    if (frame == 600 && !stuck) {
      stuck = true;
      // Stopping the game loop breaks off the wait, so a fault shows up as a failed check and not
      // as a hanging test.
      context->QuitGameLoop();
    }
  };
  manager->ShowPopupModal(*p, true, 1.0); // ends by its time limit
  EXPECT_TRUE(settled) << "the popup and its shade had settled";
  EXPECT_TRUE(waited);
  EXPECT_FALSE(stuck) << "the wait under the shaded popup never ended";
  EXPECT_FALSE(p->IsScreenLoopRunning());
  Frames(30);
  EXPECT_EQ(0u, PopupCount()) << "the shade faded out with its popup";
  EXPECT_FALSE(manager->IsScreenShadePresent());
}

// Frames are driven by hand here: a real window on a shared display may
// lose the focus, which would make the frame loop wait for events.
TEST_F(ScreenShadePixelTest, TheShadeDarkensByItsTransparency) {
  // The transparency is the part of the white main screen that shows through: 1 leaves 255, 0
  // gives black, and 0.5 gives 127.5, about 128. The comparison allows 2 levels for rounding.
  struct Case {
    const char* transparency;
    int level;
  } cases[] = {{"1", 255}, {"0", 0}, {"0.5", 128}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transparency);
    PutShade(c.transparency);
    const RefCounterPtr<TreeScreen> m = Make("m"), p = Make("p");
    m->fill = tsr::Color::White();
    manager->ShowMainScreen(*m, false, 0.0);
    // ShowPopup does not lay a shade by itself as the modal call does, so it is asked for by hand
    // before the popup is shown.
    manager->SetScreenShade(*p);
    ScreenId id;
    manager->ShowPopup(*p, id);
    // The shade fades in over 0.1 s once the popup is active.
    Frames(20);
    const tsr::Color seen = DrawAndRead();
    EXPECT_NEAR(c.level, seen.r, 2);
    // Equal channels mean that the white was darkened to grey and not tinted.
    EXPECT_EQ(seen.r, seen.g);
    p->QuitScreenLoop();
    manager->ClosePopup(id);
    Frames(20);
    EXPECT_EQ(0u, PopupCount());
    manager->ShowMainScreen(*Make("next"), false, 0.0);
    Frames(2);
  }
}

TEST_F(ScreenShadePixelTest, ABlackCloseFadeOfTheCoveredScreenContinuesFromTheShade) {
  PutShade("0.2");
  const RefCounterPtr<TreeScreen> m = Make("m"), p = Make("p"), next = Make("next");
  m->fill = tsr::Color::White();
  m->SetTransition(tsr::e_Transition_Close, TransitionInfo(tsr::e_TransitionEffect_FadeBlack, 0.5f));
  next->SetTransition(tsr::e_Transition_Open, TransitionInfo(tsr::e_TransitionEffect_FadeBlack, 0.5f));
  manager->ShowMainScreen(*m, false, 0.0);
  manager->SetScreenShade(*p);
  ScreenId id;
  manager->ShowPopup(*p, id);
  Frames(20);
  manager->ShowMainScreen(*next, false, 0.0);
  Frames(1);
  // The cast below needs a transition that exists and is the closing one, so the test stops here
  // if either is missing.
  ASSERT_TRUE(m->lastStarted && m->lastStarted->IsCloseTransition());
  EXPECT_FLOAT_EQ(0.8f,
                  static_cast<tsr::ScreenTransitionColorFade*>(m->lastStarted)->GetStartingShadeOpacity())
      << "the shade's darkness";
  // 0.8 of black over white at the start of the fade; the shade adds nothing.
  const tsr::Color seen = DrawAndRead();
  // One darkening leaves 255 * 0.2 = 51. If the shade were still drawn under the fade as well,
  // only about 10 would remain.
  EXPECT_NEAR(255 * 0.2, seen.r, 2);
  p->QuitScreenLoop();
  Frames(60);
  EXPECT_EQ(0u, PopupCount());
}

} // namespace
