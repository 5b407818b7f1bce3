/*
 * Checks how display modes are parsed, ranked and applied to a window. The first tests cover the
 * parsing functions, DesignVideoModes and the ranking predicate on their own; the later ones build
 * a Display, whose monitor and desktop feed a WindowModeController, and read the outcome from the
 * window it holds. No real display is touched: the desktop makes a TestWindow, or the test passes
 * one in, and that window just records the mode it is given. The controller gets a raw pointer to
 * the desktop, so the Display is declared first and destroyed last.
 */
#include "WindowTestDoubles.h"

#include <Tessera/Window/WindowModeController.h>

#include <gtest/gtest.h>

using namespace tsr;
using wintest::TestDesktop;
using wintest::TestMonitor;
using wintest::TestWindow;

// Text after the second number is ignored, so "800x600 trailing" passes, while a lone "800" or a
// zero on either side fails. The numbers are compared after a success only; what a failed call
// leaves in them is not fixed here.
TEST(ParsePair, AcceptsTwoNonZeroNumbersAroundAnySeparator) {
  const struct {
    const wchar_t* text;
    bool ok;
    int a, b;
  } cases[] = {
      {L"480-1280", true, 480, 1280},
      {L"800x600", true, 800, 600},
      {L"1024 x 768", true, 1024, 768},
      {L"800x600 trailing", true, 800, 600},
      {L"", false, 0, 0},
      {L"800", false, 0, 0},
      {L"0x600", false, 0, 0},
      {L"x600", false, 0, 0},
      {L"800x0", false, 0, 0},
  };
  for (const auto& c : cases) {
    int a = 0;
    int b = 0;
    EXPECT_EQ(c.ok, ParsePair(c.text, a, b)) << c.text;
    if (c.ok) {
      EXPECT_EQ(c.a, a) << c.text;
      EXPECT_EQ(c.b, b) << c.text;
    }
  }
}

TEST(ParseResolutionsString, FixedModesSkipBadItems) {
  const DesignVideoModes modes = ParseResolutionsString(L"", L"", L"1024x768, 800x600,foo", 16);
  // The item "foo" is dropped without spoiling its neighbours. This has to be an ASSERT, because
  // the next lines index the vector.
  ASSERT_EQ(2u, modes.fixedModes.size());
  EXPECT_EQ(VideoMode(1024, 768, 16), modes.fixedModes[0]);
  EXPECT_EQ(VideoMode(800, 600, 16), modes.fixedModes[1]);
  EXPECT_EQ(16u, modes.bitsPerPixel);
  EXPECT_TRUE(modes.IsSupportedMode(VideoMode(800, 600, 32))); // depth is not compared
  // 1024x600 lies inside the default limits of 480-1280 by 320-1024, so this refusal shows that
  // empty ranges do not bring in the defaults once a fixed mode was read.
  EXPECT_FALSE(modes.IsSupportedMode(VideoMode(1024, 600, 16)));
}

TEST(ParseResolutionsString, EmptyOrReversedRangesGiveTheDefaults) {
  for (const auto& ranges : {std::make_pair(L"", L""), std::make_pair(L"1280-480", L"320-1024"),
                             std::make_pair(L"480-1280", L"bad")}) {
    const DesignVideoModes modes = ParseResolutionsString(ranges.first, ranges.second, L"", 16);
    EXPECT_EQ(480, modes.minWidth);
    EXPECT_EQ(1280, modes.maxWidth);
    EXPECT_EQ(320, modes.minHeight);
    EXPECT_EQ(1024, modes.maxHeight);
    // The caller passed 16, yet 32 comes back: one bad range replaces the whole set by the
    // defaults, depth included. In the third case the width range is good and only the height is
    // bad.
    EXPECT_EQ(32u, modes.bitsPerPixel);
  }
  const DesignVideoModes range = ParseResolutionsString(L"640-1024", L"480-768", L"", 16);
  EXPECT_EQ(640, range.minWidth);
  EXPECT_EQ(768, range.maxHeight);
  EXPECT_EQ(16u, range.bitsPerPixel);
}

// The arguments run min width, max width, min height, max height. Here a reversed pair is put in
// order, whereas the parser above answers a reversed range with the defaults.
TEST(DesignVideoModes, ConstructorSwapsReversedPairs) {
  const DesignVideoModes modes(1280, 480, 1024, 320, 32);
  EXPECT_EQ(480, modes.minWidth);
  EXPECT_EQ(1280, modes.maxWidth);
  EXPECT_EQ(320, modes.minHeight);
  EXPECT_EQ(1024, modes.maxHeight);
  EXPECT_TRUE(DesignVideoModes().IsEmpty());
  EXPECT_FALSE(modes.IsEmpty());
}

TEST(BestFullScreenModePred, PreferredSizeThenAspectThenWidth) {
  const VideoMode preferred(1024, 768, 32);
  // worse(a, b) is true when b is the better choice. 1.6 is the desktop's aspect, as of 1440x900.
  const BestFullScreenModePred worse(1.6f, &preferred);
  // The preferred size wins even against the desktop's aspect.
  EXPECT_TRUE(worse(VideoMode(1280, 800, 32), VideoMode(1024, 768, 32)));
  EXPECT_FALSE(worse(VideoMode(1024, 768, 32), VideoMode(1280, 800, 32)));
  // An aspect clearly nearer the desktop's beats width.
  EXPECT_TRUE(worse(VideoMode(1600, 1200, 32), VideoMode(1280, 800, 32)));
  // Within 0.01 of each other the wider one wins.
  EXPECT_TRUE(worse(VideoMode(1280, 800, 32), VideoMode(1300, 810, 32)));
  // 1300 / 810 is about 1.605, only 0.005 away from 1.6, so the aspects count as equal and the
  // width decides, in both argument orders.
  EXPECT_FALSE(worse(VideoMode(1300, 810, 32), VideoMode(1280, 800, 32)));
  // A mode is not worse than itself; standard algorithms such as max_element need such a strict
  // ordering.
  EXPECT_FALSE(worse(VideoMode(1280, 800, 32), VideoMode(1280, 800, 32)));
}

namespace {
// The first three sizes have aspect 1.33, the last two 1.6. 1440x900 is wider than the default
// limit of 1280, so under Defaults() the best match for a 1.6 desktop is 1280x800.
std::vector<VideoMode> LaptopModes() {
  return {VideoMode(640, 480, 32), VideoMode(800, 600, 32), VideoMode(1024, 768, 32),
          VideoMode(1280, 800, 32), VideoMode(1440, 900, 32)};
}

DesignVideoModes Defaults() {
  DesignVideoModes modes;
  // A default-constructed set is empty, so without this call the controller would find no design
  // modes.
  modes.SetDefault();
  return modes;
}

// The monitor must stay declared above the desktop: members are built in that order, and the
// desktop is built from the monitor.
struct Display {
  // Inside the monitor's initialiser the name desktop means the parameter, which becomes the
  // monitor's current mode, and not the member below.
  explicit Display(std::vector<VideoMode> modes, VideoMode desktop, RectT<int> area)
      : monitor(new TestMonitor(std::move(modes), desktop, area)), desktop(*monitor) {}
  RefCounterPtr<TestMonitor> monitor;
  TestDesktop desktop;
};

// The cast holds because a TestDesktop without a window maker creates a TestWindow. With a desktop
// that passes the work on to another one, it would be undefined behaviour.
TestWindow& WindowOf(WindowModeController& controller) {
  return static_cast<TestWindow&>(controller.GetWindow());
}
} // namespace

TEST(WindowModeController, DesktopSizeOutsideTheDesignModesPrefersTheNearestAspect) {
  Display s(LaptopModes(), VideoMode(1440, 900, 32), RectT<int>(0, 22, 1440, 900));
  RefCounterPtr<WindowModeController> controller(
      new WindowModeController(Defaults(), VideoMode(1440, 900, 32), *s.monitor, true, false, &s.desktop));
  // The asked 1440x900 is over the width limit of 1280, so it cannot be preferred. Of the sizes
  // left, 1280x800 has exactly the desktop's aspect.
  EXPECT_EQ(VideoMode(1280, 800, 32), controller->GetPreferredVideoMode());
  EXPECT_TRUE(controller->GetWindow().IsFullScreen());
  EXPECT_EQ(VideoMode(1280, 800, 32), controller->GetWindow().GetVideoMode());
  // The ratio comes from the desktop mode, 1440 / 900. The usable area, 1440 by 878, would give
  // about 1.64.
  EXPECT_EQ(1.6f, controller->GetMonitorAspectRatio(*s.monitor));
}

// 1024x768 is within the limits, so the request beats 1280x800 although the latter matches the
// desktop's aspect.
TEST(WindowModeController, AskedModeOfTheDesignModesWinsFullScreen) {
  Display s(LaptopModes(), VideoMode(1440, 900, 32), RectT<int>(0, 22, 1440, 900));
  RefCounterPtr<WindowModeController> controller(
      new WindowModeController(Defaults(), VideoMode(1024, 768, 32), *s.monitor, true, false, &s.desktop));
  EXPECT_EQ(VideoMode(1024, 768, 32), controller->GetWindow().GetVideoMode());
}

TEST(WindowModeController, DesignModesAreLandscapeSizesAtTheDesignDepth) {
  Display s({VideoMode(320, 240, 16), VideoMode(640, 480, 16), VideoMode(640, 480, 32),
             VideoMode(768, 1024, 32), VideoMode(800, 600, 32), VideoMode(1600, 1200, 32)},
            VideoMode(800, 600, 32), RectT<int>(0, 0, 800, 600));
  RefCounterPtr<WindowModeController> controller(new WindowModeController(
      DesignVideoModes(480, 1280, 320, 1024, 24), VideoMode(), *s.monitor, false, false, &s.desktop));
  std::vector<VideoMode> all;
  controller->GetAllModes(*s.monitor, all);
  // The two depths of 640x480 become one entry, each entry carries the design depth of 24, and
  // both 320x240 and the upright 768x1024 are gone. 1600x1200 stays here, since the design limits
  // are applied only in the list below.
  EXPECT_EQ(
      (std::vector<VideoMode>{VideoMode(640, 480, 24), VideoMode(800, 600, 24), VideoMode(1600, 1200, 24)}),
      all);
  EXPECT_EQ((std::vector<VideoMode>{VideoMode(640, 480, 24), VideoMode(800, 600, 24)}),
            controller->GetDesignModes());
  EXPECT_EQ(VideoMode(800, 600, 24), controller->GetWindow().GetVideoMode());
}

// The usable area is 1440 by 860. The scale s is the smaller of the two side ratios: for 1280x1024
// it is 860 / 1024, which gives 1075x860; for 2880x900 it is 1440 / 2880, which gives 1440x450. A
// mode that fits is not enlarged, and the depth is kept.
TEST(WindowModeController, WindowedModeShrinksToTheWorkAreaKeepingItsAspect) {
  Display s({VideoMode(1280, 1024, 32), VideoMode(1440, 900, 32)}, VideoMode(1440, 900, 32),
            RectT<int>(0, 40, 1440, 900));
  RefCounterPtr<WindowModeController> controller(
      new WindowModeController(Defaults(), VideoMode(1280, 1024, 32), *s.monitor, false, false, &s.desktop));
  EXPECT_EQ(VideoMode(1075, 860, 32), controller->GetWindow().GetVideoMode());

  const struct {
    VideoMode in, out;
  } fits[] = {
      {VideoMode(1280, 1024, 32), VideoMode(1075, 860, 32)},
      {VideoMode(1024, 768, 32), VideoMode(1024, 768, 32)},
      {VideoMode(1440, 860, 16), VideoMode(1440, 860, 16)}, // exactly as tall: s = 1
      {VideoMode(2880, 900, 32), VideoMode(1440, 450, 32)},
  };
  for (const auto& f : fits) {
    // FitWindowedMode changes its argument in place, so it works on a copy of the constant table
    // entry.
    VideoMode mode = f.in;
    controller->FitWindowedMode(RectT<int>(0, 40, 1440, 900), mode);
    EXPECT_EQ(f.out, mode) << mode.CreateDisplayString();
  }
}

TEST(WindowModeController, WithoutDesignModesWindowedIs800x600AndFullScreenIsHeldBack) {
  Display s({VideoMode(640, 480, 32)}, VideoMode(640, 480, 32), RectT<int>(0, 0, 1000, 1000));
  // The lower limits of 1000 rule out the monitor's single mode, 640x480, so the controller ends
  // up with no design modes.
  const DesignVideoModes none(1000, 2000, 1000, 2000, 32);
  RefCounterPtr<WindowModeController> controller(
      new WindowModeController(none, VideoMode(), *s.monitor, false, false, &s.desktop));
  EXPECT_EQ(VideoMode(800, 600, 32), controller->GetWindow().GetVideoMode());
  EXPECT_EQ(VideoMode(), controller->GetPreferredVideoMode());
  // Without a design mode there is nothing to switch to, so the call fails and the window stays. A
  // refusal at this point does not count as held back, unlike the request made at construction
  // below.
  EXPECT_FALSE(controller->SetFullScreen(true));
  EXPECT_FALSE(controller->GetWindow().IsFullScreen());
  EXPECT_FALSE(controller->IsFullScreenHeldBack());
  // Asked for full screen, it opens the same window and holds full screen
  // back; going on in the window keeps it held back.
  RefCounterPtr<WindowModeController> asked(
      new WindowModeController(none, VideoMode(), *s.monitor, true, false, &s.desktop));
  EXPECT_FALSE(asked->GetWindow().IsFullScreen());
  EXPECT_EQ(VideoMode(800, 600, 32), asked->GetWindow().GetVideoMode());
  EXPECT_TRUE(asked->IsFullScreenHeldBack());
  EXPECT_TRUE(asked->SetFullScreen(false));
  EXPECT_TRUE(asked->IsFullScreenHeldBack());
}

TEST(WindowModeController, FailedSwitchKeepsThePreviousPreferredMode) {
  Display s(LaptopModes(), VideoMode(1440, 900, 32), RectT<int>(0, 22, 1440, 900));
  RefCounterPtr<WindowModeController> controller(
      new WindowModeController(Defaults(), VideoMode(800, 600, 32), *s.monitor, false, false, &s.desktop));
  TestWindow& window = WindowOf(*controller);
  // From here on the window throws when asked for full screen. The controller has to turn that
  // into a false result and put its preferred mode back, or a later switch would start from a mode
  // that never worked.
  window.refuseFullScreen = true;
  EXPECT_FALSE(controller->SetPreferredVideoMode(VideoMode(1024, 768, 32), true));
  EXPECT_EQ(VideoMode(800, 600, 32), controller->GetPreferredVideoMode());
  EXPECT_FALSE(window.IsFullScreen());
  EXPECT_FALSE(controller->ToggleFullScreen());

  window.refuseFullScreen = false;
  // The same request now succeeds, so the earlier failure left nothing behind that blocks a retry.
  EXPECT_TRUE(controller->SetPreferredVideoMode(VideoMode(1024, 768, 32), true));
  EXPECT_EQ(VideoMode(1024, 768, 32), controller->GetPreferredVideoMode());
  EXPECT_EQ(VideoMode(1024, 768, 32), window.GetVideoMode());
  EXPECT_TRUE(window.IsFullScreen());
}

TEST(WindowModeController, LeavingFullScreenFitsToTheAreaRememberedOnEntering) {
  Display s({VideoMode(1280, 1024, 32)}, VideoMode(1280, 1024, 32), RectT<int>(0, 40, 1440, 900));
  RefCounterPtr<WindowModeController> controller(
      new WindowModeController(Defaults(), VideoMode(1280, 1024, 32), *s.monitor, false, false, &s.desktop));
  // Entering full screen uses the unshrunk 1280x1024 and is the moment when the usable area, 1440
  // by 860, is remembered. The monitor's area may therefore be changed only after this call.
  EXPECT_TRUE(controller->ToggleFullScreen());
  EXPECT_EQ(VideoMode(1280, 1024, 32), controller->GetWindow().GetVideoMode());
  s.monitor->area = RectT<int>(0, 0, 1280, 1024); // what a switched display would offer
  EXPECT_TRUE(controller->ToggleFullScreen());
  EXPECT_FALSE(controller->GetWindow().IsFullScreen());
  // Measured against the new area, 1280x1024 would fit without shrinking. Getting 1075x860 proves
  // that the remembered area was used.
  EXPECT_EQ(VideoMode(1075, 860, 32), controller->GetWindow().GetVideoMode());
}

TEST(WindowModeController, ChangeDesignModesReappliesTheBestMode) {
  Display s(LaptopModes(), VideoMode(1440, 900, 32), RectT<int>(0, 22, 1440, 900));
  RefCounterPtr<WindowModeController> controller(
      new WindowModeController(Defaults(), VideoMode(1280, 800, 32), *s.monitor, true, false, &s.desktop));
  DesignVideoModes small = ParseResolutionsString(L"", L"", L"800x600", 32);
  // With the limits at zero no size passes by range, which leaves the fixed 800x600 as the one
  // design mode. The window's 1280x800 is then no longer allowed and must be replaced at once,
  // still in full screen.
  small.minWidth = small.maxWidth = small.minHeight = small.maxHeight = 0;
  controller->ChangeDesignModes(small);
  EXPECT_EQ(VideoMode(800, 600, 32), controller->GetWindow().GetVideoMode());
  EXPECT_TRUE(controller->GetWindow().IsFullScreen());
}

TEST(WindowModeController, AdoptsAnExistingWindow) {
  Display s(LaptopModes(), VideoMode(1440, 900, 32), RectT<int>(0, 22, 1440, 900));
  RefCounterPtr<TestWindow> window(new TestWindow(VideoMode(1024, 768, 32), false));
  RefCounterPtr<WindowModeController> controller(new WindowModeController(*window, &s.desktop));
  EXPECT_EQ(window.Get(), &controller->GetWindow());
  EXPECT_EQ(32u, controller->GetBitsPerPixel());
  EXPECT_EQ(1.6f, controller->GetMonitorAspectRatio(*s.monitor));
  // It has no design modes until it is given some.
  EXPECT_FALSE(controller->SetFullScreen(true));
  // The counter shows that the refused request never reached the window; comparing modes alone
  // could miss a call that set the same mode again.
  EXPECT_EQ(0, window->setVideoModeCalls);
  controller->ChangeDesignModes(Defaults());
  // Giving design modes also resizes the adopted window. Its own 1024x768 is not kept, since
  // 1280x800 is nearer the desktop's 1.6 and fits the usable 1440 by 878.
  EXPECT_EQ(VideoMode(1280, 800, 32), window->GetVideoMode());
  EXPECT_TRUE(controller->SetFullScreen(true));
  EXPECT_TRUE(window->IsFullScreen());
  EXPECT_EQ(VideoMode(1280, 800, 32), window->GetVideoMode());
}

TEST(WindowModeController, AdoptedFullScreenWindowLeavesFullScreenForTheMonitorsUsableArea) {
  Display s(LaptopModes(), VideoMode(1440, 900, 32), RectT<int>(0, 22, 1440, 900));
  RefCounterPtr<TestWindow> window(new TestWindow(VideoMode(1280, 800, 32), true));
  RefCounterPtr<WindowModeController> controller(new WindowModeController(*window, &s.desktop));
  controller->ChangeDesignModes(Defaults());
  // The toggle below goes the other way if the window is not in full screen here, so the test
  // stops when this fails.
  ASSERT_TRUE(window->IsFullScreen());
  // The controller did not take this window into full screen itself, so the area to fit comes from
  // the monitor: 1440 by 878, where 1280x800 needs no shrinking.
  EXPECT_TRUE(controller->ToggleFullScreen());
  EXPECT_FALSE(window->IsFullScreen());
  EXPECT_EQ(VideoMode(1280, 800, 32), window->GetVideoMode());
}
