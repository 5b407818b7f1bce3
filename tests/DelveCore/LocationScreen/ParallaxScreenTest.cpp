// Parallax levels, their conversions, and scrolling and zooming them, on a
// fake renderer.
#include "Support/RenderTestDoubles.h"
#include "Support/TestSupport.h"
#include "Tessera/Window/WindowTestDoubles.h"

#include <DelveCore/LocationScreen/ParallaxScreen.h>

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Window/Desktop.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using DelveCore::ParallaxCoord;
using DelveCore::ParallaxScreen;
using tsr::RectT;
using tsr::RefCounterPtr;

namespace {

// Matches may overlap, because the search resumes one character after the last hit: "aa" is found
// twice in "aaa". A part that is absent gives 0.
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

// Makes the screen constructible without game data of its own and turns the four scroll and zoom
// hooks into counters, so a test can check that a begin is paired with an over.
class TestParallaxScreen : public ParallaxScreen {
public:
  TestParallaxScreen(bool parallax, tsr::GameContext& context)
      : ParallaxScreen(parallax, context, tsr::ProgressInfo::NoProgress(),
                       tsr::TScreenSettings(tsr::XmlPath(L"project/Screens/Parallax"),
                                            tsr::e_TScreenType_Screen, nullptr)) {}
  void Recreate(tsr::ProgressInfo) override {}
  void OnSmoothScrollBegin() override { ++scrollBegins; }
  void OnSmoothScrollOver() override { ++scrollOvers; }
  void OnSmoothZoomBegin() override { ++zoomBegins; }
  void OnSmoothZoomOver() override { ++zoomOvers; }
  // The centre is in world units of that level, so the three levels give different values for one
  // and the same scroll position.
  float CenterX(int level) const { return GetLevelProjection(level).GetWorldView().GetViewCenter().x; }
  int scrollBegins = 0, scrollOvers = 0, zoomBegins = 0, zoomOvers = 0;
};

class ParallaxScreenTest : public ::testing::Test {
protected:
  void SetUp() override { Open(std::string()); }
  // Builds the whole stack from scratch, with the given XML placed inside the Effects element.
  // SetUp calls it with no effects; a test that needs its own speeds calls it again before
  // touching the screen, which discards the first screen and its counters.
  void Open(const std::string& effects) {
    // The old screen and context go before the singletons are deleted, since they were built while
    // those existed. The screen goes first because it was constructed on the context.
    screen = nullptr;
    context = nullptr;
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
    tsr::ApplicationDataStorage::Instance().SetCustomLocation(temp.WPath() + L"/appdata");
    tsr::DebugLog::Instance().Enable(true);
    std::filesystem::create_directories(temp.File("data/GameData/xml"));
    // Both settings files must be on disk before the data directory is set and the screen is
    // built. The empty Parallax element leaves the sizes to their defaults, which the tests below
    // see as level widths of 1230, 1500 and 3500 with a height of 600.
    mwtest::WriteFile(temp.File("data/GameData/xml/framework.xml"),
                      "<framework><TSonoMusic><MainMusic/></TSonoMusic></framework>");
    mwtest::WriteFile(temp.File("data/GameData/xml/project.xml"),
                      "<project><Screens><Parallax/></Screens><Effects>" + effects + "</Effects></project>");
    tsr::ResourceLoader::Instance().SetDataDirectory(temp.WPath() + L"/data");
    monitor = new wintest::TestMonitor({tsr::VideoMode(1024, 600, 32)}, tsr::VideoMode(1024, 600, 32),
                                       RectT<int>(0, 0, 1024, 600));
    desktop = std::make_unique<wintest::TestDesktop>(*monitor);
    // The fake desktop has to be in place before the window and the renderer are created on top of
    // it.
    tsr::Desktop::Replace(desktop.get());
    window = new rendertest::FakeWindow;
    window->SetVideoMode(tsr::VideoMode(1024, 600, 32), false);
    renderer = new rendertest::FakeRenderer(*window);
    context = new tsr::GameContext(*renderer, nullptr);
    screen = new TestParallaxScreen(true, *context);
    screen->SetActive(true);
    Frames(1); // the first frame after a resume is swallowed
  }
  // Takes things down from the top: the screen, then the context, renderer and window it was built
  // on. The desktop is unregistered before it is destroyed, so the global pointer does not outlive
  // the object.
  void TearDown() override {
    screen = nullptr;
    context = nullptr;
    renderer = nullptr;
    window = nullptr;
    tsr::Desktop::Replace(nullptr);
    desktop.reset();
    tsr::ResourceLoader::Instance().SetDataDirectory(L"");
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
  }
  // Advances by a fixed 1/60 second a frame, so 60 frames count as one second of scrolling or
  // zooming however long the test really takes.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      screen->GetClock().SetFrameTime(1.0f / 60);
      screen->CalcScene();
    }
  }
  // The streams are closed first so that what has been logged is in the file when it is read.
  std::string Log() {
    tsr::DebugLog::Instance().CloseStreams();
    return mwtest::ReadFile(temp.File("appdata/ProgramLog/Current/tsr1-debug.log"));
  }

  // Declared first and therefore destroyed last, after the objects that were set up on files in
  // this directory.
  mwtest::TempDir temp;
  RefCounterPtr<wintest::TestMonitor> monitor;
  std::unique_ptr<wintest::TestDesktop> desktop;
  RefCounterPtr<rendertest::FakeWindow> window;
  RefCounterPtr<rendertest::FakeRenderer> renderer;
  RefCounterPtr<tsr::GameContext> context;
  RefCounterPtr<TestParallaxScreen> screen;
};

TEST(ParallaxCoordTest, SizesParseAsCommaSeparatedFloats) {
  ParallaxCoord coord;
  coord.ParseStandardSize(L" 800 , 500");
  EXPECT_EQ(tsr::PointT<float>(800, 500), coord.GetStandardSize());
  // A size with one part is rejected as a whole, so 800 by 500 is still there in the check below.
  coord.ParseStandardSize(L"640"); // too few parts
  coord.ParseParallaxSize(L"1000, x ,3000");
  EXPECT_EQ(tsr::PointT<float>(800, 500), coord.GetStandardSize());
  EXPECT_EQ(1000.0f, coord.GetLevelWidth(0));
  EXPECT_EQ(1500.0f, coord.GetLevelWidth(1)); // a bad part keeps its field
  EXPECT_EQ(3000.0f, coord.GetLevelWidth(5)); // above the front level counts as it
  // The centre is half the front width, 3000 / 2.
  EXPECT_EQ(1500.0f, coord.GetCenter());
  // The window is scaled to the standard height: 500 / 400 is 1.25, so 1120 pixels show 1400
  // units, which around the centre 1500 gives 800 to 2200.
  EXPECT_EQ(RectT<float>(800, 0, 2200, 500), coord.GetViewRect(tsr::PointT<int>(1120, 400)));
}

TEST_F(ParallaxScreenTest, LevelsAreCentredOnHalfTheFrontWidth) {
  // The front level is 3500 wide, so the common centre is 1750. Level 0 is 1230 wide and spans
  // 1750 - 615 to 1750 + 615; level 1 is 1500 wide and spans 1000 to 2500.
  const RectT<float> expected[] = {{1135, 0, 2365, 600}, {1000, 0, 2500, 600}, {0, 0, 3500, 600}};
  ASSERT_EQ(2, screen->GetFrontLevel());
  for (int level = 0; level < 3; ++level) {
    EXPECT_EQ(expected[level], screen->GetLevelProjection(level).GetWorldRect()) << level;
    // At the start the levels share one view, 1750 plus and minus half of the 1024 visible units.
    EXPECT_EQ(RectT<float>(1238, 0, 2262, 600), screen->GetLevelProjection(level).GetViewRect()) << level;
  }
  EXPECT_EQ(&screen->GetLevelProjection(2), &screen->GetWorldProjection());
  const ParallaxCoord& coord = screen->GetParallaxCoord();
  EXPECT_EQ(1024.0f, coord.GetVisibleWidth());
  // A distance from the centre is scaled by the room each level has to scroll, its width less the
  // visible 1024. From level 2 to level 0 that is 1250 * 206 / 2476, about 104, added to 1750.
  EXPECT_NEAR(1853.99f, coord.ConvertLevelAbs(3000, 2, 0), 0.01f);
  EXPECT_NEAR(1990.31f, coord.ConvertLevelAbs(3000, 2, 1), 0.01f);
  // Converting to another level and back must return the starting value.
  EXPECT_NEAR(3000.0f, coord.ConvertLevelAbs(coord.ConvertLevelAbs(3000, 2, 1), 1, 2), 0.01f);
}

TEST_F(ParallaxScreenTest, CentringTheFrontLevelMovesTheOthersLess) {
  // 2500 is within reach of the front level, whose centre can go from 512 to 2988. The other two
  // then move by 206 / 2476 and 476 / 2476 of the 750 units.
  EXPECT_TRUE(screen->SetViewCenter(2, 2500, DelveCore::e_ViewChangeSpeed_Immediate));
  EXPECT_NEAR(2500.0f, screen->CenterX(2), 0.01f);
  EXPECT_NEAR(1750.0f + 750.0f * 206 / 2476, screen->CenterX(0), 0.01f);
  EXPECT_NEAR(1750.0f + 750.0f * 476 / 2476, screen->CenterX(1), 0.01f);
  // Beyond the edge every level stops at its own edge; once there nothing moves.
  EXPECT_TRUE(screen->SetViewCenter(2, 3000, DelveCore::e_ViewChangeSpeed_Immediate));
  for (int level = 0; level < 3; ++level)
    EXPECT_EQ(screen->GetLevelProjection(level).GetWorldRect().right,
              screen->GetLevelProjection(level).GetViewRect().right)
        << level;
  // The return value tells whether the view moved. The call for 3000 still had 488 units to go,
  // from 2500 to 2988; this one starts at the edge and has none.
  EXPECT_FALSE(screen->SetViewCenter(2, 5000, DelveCore::e_ViewChangeSpeed_Immediate));
  // An immediate change does not go through the smooth scroll hooks.
  EXPECT_EQ(0, screen->scrollBegins);
}

TEST_F(ParallaxScreenTest, ASmoothScrollPastTheEdgeStopsThereAndEnds) {
  // 3000 units a second are 50 a frame at the fixed step of 1/60.
  Open("<LocationAutoScroll><FastScrollSpeed>3000</FastScrollSpeed></LocationAutoScroll>");
  EXPECT_TRUE(screen->SetViewCenter(2, 9000, DelveCore::e_ViewChangeSpeed_Fast));
  EXPECT_TRUE(screen->IsScrollInProgress());
  EXPECT_EQ(1, screen->scrollBegins);
  Frames(10);
  EXPECT_NEAR(1750.0f + 500.0f, screen->CenterX(2), 0.5f); // 50 units a frame
  // The way to the edge is 2988 - 1750 = 1238 units, about 25 frames, so 70 frames in total leave
  // a good margin.
  Frames(60);
  EXPECT_FALSE(screen->IsScrollInProgress());
  EXPECT_EQ(1, screen->scrollOvers);
  EXPECT_EQ(3500.0f, screen->GetLevelProjection(2).GetViewRect().right);
  EXPECT_EQ(2365.0f, screen->GetLevelProjection(0).GetViewRect().right);
  // Back on the middle level, at its own share of the speed, to an exact stop.
  screen->SetViewCenter(1, 1750, DelveCore::e_ViewChangeSpeed_Fast);
  // The middle level has 238 units to go back from its edge, 1988 to 1750, while the front level
  // covers 1238 in the same time.
  Frames(200);
  EXPECT_FALSE(screen->IsScrollInProgress());
  EXPECT_EQ(2, screen->scrollOvers);
  EXPECT_NEAR(1750.0f, screen->CenterX(2), 0.01f);
}

TEST_F(ParallaxScreenTest, SpeedsThatNeverArriveApplyAtOnceWithOneWarning) {
  Open("<LocationAutoScroll><SlowScrollSpeed>0</SlowScrollSpeed></LocationAutoScroll>");
  EXPECT_TRUE(screen->SetViewCenter(2, 2500, DelveCore::e_ViewChangeSpeed_Slow));
  EXPECT_FALSE(screen->IsScrollInProgress());
  // Even a scroll applied at once reports its begin and its over, so code waiting for the end is
  // not left hanging.
  EXPECT_EQ(1, screen->scrollBegins);
  EXPECT_EQ(1, screen->scrollOvers);
  EXPECT_NEAR(2500.0f, screen->CenterX(2), 0.01f);
  // A negative custom speed is handled like the zero speed above and adds the second scroll
  // warning counted below.
  screen->SetViewCenter(2, 2000, DelveCore::e_ViewChangeSpeed_Custom, -5.0f);
  EXPECT_NEAR(2000.0f, screen->CenterX(2), 0.01f);
  // The default zoom speed of 1 never changes the zoom.
  screen->SetZoom(2.0f, 2, tsr::PointT<float>(2000, 300), DelveCore::e_ViewChangeSpeed_Normal);
  EXPECT_FALSE(screen->IsZoomInProgress());
  EXPECT_EQ(1, screen->zoomOvers);
  EXPECT_EQ(2.0f, screen->GetZoom());
  const std::string log = Log();
  EXPECT_EQ(2u, Count(log, "never arrives; the view moves at once"));
  EXPECT_EQ(1u, Count(log, "never arrives; the zoom changes at once"));
}

TEST_F(ParallaxScreenTest, ZoomKeepsThePointInPlaceAndStaysInTheLevelsLimits) {
  // The zoom speed is a factor per second: from 1 to 2 at 4 per second takes half a second, as 4
  // to the power 0.5 is 2. That is 30 of the 60 frames run below.
  Open("<LocationZoom><FastZoomSpeed>4</FastZoomSpeed></LocationZoom>");
  const tsr::PointT<float> point(2000, 300);
  // The window position of the point is taken before zooming and compared afterwards: a zoom about
  // a point must leave that point where it was on the window.
  const tsr::PointT<float> before = screen->GetLevelCoordConv(2).WorldToWindowFloat(point);
  screen->SetZoom(2.0f, 2, point, DelveCore::e_ViewChangeSpeed_Fast);
  EXPECT_TRUE(screen->IsZoomInProgress());
  Frames(60); // 4 per second: half a second to 2
  EXPECT_FALSE(screen->IsZoomInProgress());
  EXPECT_EQ(1, screen->zoomOvers);
  EXPECT_EQ(2.0f, screen->GetZoom());
  for (int level = 0; level < 3; ++level)
    EXPECT_EQ(2.0f, screen->GetLevelProjection(level).GetWorldView().GetViewZoom()) << level;
  const tsr::PointT<float> after = screen->GetLevelCoordConv(2).WorldToWindowFloat(point);
  EXPECT_NEAR(before.x, after.x, 0.5f);
  EXPECT_NEAR(before.y, after.y, 0.5f);
  // Below 1 every level stays at 1; far above, the front level's 5% limit holds.
  screen->SetZoom(0.5f, 2, point, DelveCore::e_ViewChangeSpeed_Immediate);
  EXPECT_EQ(1.0f, screen->GetZoom());
  for (int level = 0; level < 3; ++level)
    EXPECT_EQ(1.0f, screen->GetLevelProjection(level).GetWorldView().GetViewZoom()) << level;
  screen->SetZoom(50.0f, 2, point, DelveCore::e_ViewChangeSpeed_Immediate);
  // The closest view shows 5% of the front width, 175 units, so 1024 / 175 caps the zoom at about
  // 5.85.
  EXPECT_NEAR(1024.0f / (0.05f * 3500.0f), screen->GetZoom(), 0.001f);
}

TEST_F(ParallaxScreenTest, AWindowModeChangeCentresEveryLevelAgain) {
  // The view is first moved to the edge, so that the centred view checked below can come only from
  // the mode change.
  screen->SetViewCenter(2, 3000, DelveCore::e_ViewChangeSpeed_Immediate);
  window->SetVideoMode(tsr::VideoMode(1200, 600, 32), false);
  // The fake window does not leave the announcement to chance: the event is sent by hand after the
  // new size is set.
  window->Signal(&tsr::WindowEventSink::OnWindowModeChanged, static_cast<tsr::Window&>(*window), 0);
  EXPECT_EQ(1200.0f, screen->GetParallaxCoord().GetVisibleWidth());
  for (int level = 0; level < 3; ++level)
    EXPECT_EQ(RectT<float>(1150, 0, 2350, 600), screen->GetLevelProjection(level).GetViewRect()) << level;
}

TEST_F(ParallaxScreenTest, WithoutParallaxOneLevelKeepsTheStandardWorld) {
  // The flat screen shares the fixture's context but is a separate object with parallax off.
  const RefCounterPtr<TestParallaxScreen> flat = new TestParallaxScreen(false, *context);
  EXPECT_EQ(0, flat->GetFrontLevel());
  EXPECT_EQ(RectT<float>(0, 0, 1024, 600), flat->GetLevelProjection(0).GetWorldRect());
  // A level number above the one level there is falls back to that level.
  EXPECT_EQ(&flat->GetLevelProjection(0), &flat->GetLevelProjection(2));
  // The world is exactly as wide as the view, 1024, so there is no room to scroll.
  EXPECT_FALSE(flat->SetViewCenter(0, 900, DelveCore::e_ViewChangeSpeed_Immediate));
}

} // namespace
