// The click penalty on a manual location screen whose window records where
// the pointer is put.
#include "DelveCore/Location/ObjectTestSupport.h"
#include "DelveCore/LocationScreen/LocationScreenSupport.h"

#include <DelveCore/LocationScreen/ClickOvercastProcessor.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Nucleus/GameRandom.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using DelveCore::ClickOvercastProcessor;
using tsr::RefCounterPtr;

namespace {

// Each test builds a processor on the screen, feeds mouse events in through the window and moves
// time on by setting the length of the next frame. Time passes only in Wait, so presses and
// releases without one fall at the same moment. Settings come from a project file that the fixture
// writes, and they are written before the processor that is to run on them is made. A pause shows
// in three places: the processor's own state, the events that stop reaching the screen's
// listeners, and the pointer positions the window records.
const float c_Dt = 1.0f / 60;

class PointerWindow : public rendertest::FakeWindow {
public:
  // Records the position and reports it to the mouse input as well, so a later question for the
  // pointer finds it where it was put.
  void SetMouseCursorPosition(const tsr::PointT<int>& point) override {
    pointer.push_back(point);
    GetMouseInput().SetMousePosition(point);
  }
  std::vector<tsr::PointT<int>> pointer;
};

// What reaches the location screen's own mouse listeners.
class ReleaseLog : public tsr::MouseInputEventSink {
public:
  void OnMouseButtonUp(tsr::MouseInput&, const tsr::MouseInputButtonEvent&) override { ++count; }
  int count = 0;
};

class ClickOvercastTest : public ::testing::Test {
protected:
  // The settings are written with an empty ClickOvercast element, so a test that writes none of
  // its own runs on the processor's defaults. The claim listens at the window and the log at the
  // screen, which tells apart what the interface takes from what the location gets.
  void SetUp() override {
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
    tsr::ApplicationDataStorage::Instance().SetCustomLocation(temp.WPath() + L"/appdata");
    window = new PointerWindow;
    screens = std::make_unique<loctest::ScreenFixture>(temp, false, window.Get());
    screen = screens->screen;
    WriteSettings("");
    screen->SetActive(true);
    screen->GetClock().SetFrameTime(0); // the first frame is swallowed
    window->GetMouseInput().GetEventSource().AddSink(claim);
    screen->GetMouseInput().AddSink(releases);
    const bool up[tsr::MouseInput::c_ButtonCount] = {false, false, false};
    window->GetMouseInput().FireMouseEnter(tsr::PointT<int>(400, 300), up);
  }
  // The processor goes first because it was built on the screen. Both sinks are members of the
  // fixture, so they are removed while the screen and window they listen to still exist.
  void TearDown() override {
    processor.reset();
    window->GetMouseInput().GetEventSource().RemoveSink(claim);
    screen->GetMouseInput().RemoveSink(releases);
    screen = nullptr;
    screens.reset();
    window = nullptr;
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
  }

  void WriteSettings(const std::string& xml) {
    mwtest::WriteFile(temp.File("data/GameData/xml/project.xml"),
                      "<project><ClickOvercast>" + xml + "</ClickOvercast></project>");
    // Without this a file already read could be served from the cache, and the new settings would
    // go unseen.
    tsr::ResourceLoader::Instance().ClearCache();
  }
  void MakeProcessor() {
    // The new processor is built before the assignment destroys the old one, so for a moment two
    // exist on the same screen. Enabling follows once the old one is gone.
    processor = std::make_unique<ClickOvercastProcessor>(*screen);
    processor->EnableClickOvercast(true);
  }
  // One single frame of the given length, however long, not a run of short ones.
  void Wait(float seconds) {
    screen->GetClock().SetFrameTime(seconds);
    processor->CalcScene();
  }
  void Release() {
    window->GetMouseInput().FireMouseButtonDown(tsr::e_MouseButton_Left);
    window->GetMouseInput().FireMouseButtonUp(tsr::e_MouseButton_Left);
  }
  // Releases the given number of times, the given seconds apart.
  void ReleaseMany(int n, float apart) {
    for (int i = 0; i < n; ++i) {
      // Waits only between releases, so n of them span n - 1 gaps: 15 at 0.1 s take 1.4 s. The
      // first one falls at the same moment as whatever came before the call.
      if (i > 0)
        Wait(apart);
      Release();
    }
  }
  // Frames until the pause is over, bounded.
  int RunPause() {
    // The limit of 600 frames is 10 s, well beyond the longest default pause of 3 s. A pause that
    // never ends returns 600 rather than hanging the test.
    int frames = 0;
    for (; frames < 600 && processor->IsClickPause(); ++frames)
      Wait(c_Dt);
    return frames;
  }

  mwtest::TempDir temp;
  RefCounterPtr<PointerWindow> window;
  std::unique_ptr<loctest::ScreenFixture> screens;
  RefCounterPtr<loctest::ManualScreen> screen;
  locscreentest::InterfaceClaim claim;
  ReleaseLog releases;
  std::unique_ptr<ClickOvercastProcessor> processor;
};

// Fourteen fast releases pass; the fifteenth within ten seconds takes the
// mouse away for one to three seconds while the pointer spirals off and ends
// inside the window.
TEST_F(ClickOvercastTest, TheFifteenthFastReleasePausesTheMouse) {
  MakeProcessor();
  window->GetMouseInput().FireMouseMove(tsr::PointT<int>(400, 300));
  ReleaseMany(14, 0.1f);
  EXPECT_FALSE(processor->IsClickPause());
  EXPECT_EQ(14, releases.count);
  Wait(0.1f);
  Release();
  ASSERT_TRUE(processor->IsClickPause());
  EXPECT_GE(processor->GetPauseLeft(), 1.0f);
  EXPECT_LE(processor->GetPauseLeft(), 3.0f);
  EXPECT_EQ(15, releases.count) << "the screen took the release before the processor";

  Wait(c_Dt);
  Release();
  window->GetMouseInput().FireMouseMove(tsr::PointT<int>(10, 10));
  EXPECT_EQ(15, releases.count) << "nothing reached the location during the pause";
  const int frames = 1 + RunPause();
  // A pause of 1 to 3 s is 60 to 180 frames; one frame either way allows for rounding in the
  // summed times.
  EXPECT_GE(frames, 59);
  EXPECT_LE(frames, 181);
  // The pointer is placed exactly once in each frame of the pause. The move to (10, 10) above came
  // from the mouse, not through the window's setter, and is not in the list.
  ASSERT_EQ(static_cast<std::size_t>(frames), window->pointer.size());
  int moved = 0;
  for (std::size_t i = 1; i < window->pointer.size(); ++i)
    moved += !(window->pointer[i] == window->pointer[i - 1]);
  EXPECT_GT(moved, frames * 9 / 10);
  // The pointer's distance from where it started is no straight line: it circles.
  int turns = 0;
  for (std::size_t i = 2; i < window->pointer.size(); ++i) {
    const tsr::PointT<int> a = window->pointer[i - 2], b = window->pointer[i - 1], c = window->pointer[i];
    // The cross product of two successive steps is zero when they lie on one line. Steps (1, 0)
    // and (1, 0) give 0, while (1, 0) and then (0, 1) give 1, a turn.
    const long cross =
        static_cast<long>(b.x - a.x) * (c.y - b.y) - static_cast<long>(b.y - a.y) * (c.x - b.x);
    turns += cross != 0;
  }
  EXPECT_GT(turns, frames / 2);
  const tsr::PointT<int> last = window->pointer.back();
  EXPECT_GE(last.x, 0);
  EXPECT_LE(last.x, 800);
  EXPECT_GE(last.y, 0);
  EXPECT_LE(last.y, 600);
  EXPECT_EQ(nullptr, screen->GetMouseInput().GetTrapSink());

  Release();
  EXPECT_EQ(16, releases.count) << "the mouse is back";
  // Only the release just made is counted: the fifteen that led to the pause are forgotten, and
  // the one during it was never added.
  EXPECT_EQ(1, processor->GetCountedClicks());
}

TEST_F(ClickOvercastTest, ReleasesSpreadOverElevenSecondsDoNotPause) {
  MakeProcessor();
  ReleaseMany(15, 11.0f / 14);
  EXPECT_FALSE(processor->IsClickPause());
  // The first of these falls together with the last release above, so fifteen in a row around the
  // seam span only 13 gaps. That is 10.2 s, still over the ten.
  ReleaseMany(20, 11.0f / 14);
  EXPECT_FALSE(processor->IsClickPause()) << "the window slides";
  // Fifteen are kept although only 13 fit into the last ten seconds (12 gaps take 9.4 s), so old
  // releases are dropped by number, not by age.
  EXPECT_EQ(15, processor->GetCountedClicks());
}

TEST_F(ClickOvercastTest, AReleaseOnTheInterfaceForgetsTheCount) {
  MakeProcessor();
  ReleaseMany(10, 0.1f);
  claim.claim = true;
  Release();
  claim.claim = false;
  EXPECT_EQ(0, processor->GetCountedClicks());
  // Had the earlier ten still counted, the fifth of these would have started the pause.
  ReleaseMany(14, 0.1f);
  EXPECT_FALSE(processor->IsClickPause());
  Release();
  EXPECT_TRUE(processor->IsClickPause());
  // A claim of the location screen's own z-position counts.
  processor->Reset();
  EXPECT_FALSE(processor->IsClickPause());
  EXPECT_EQ(nullptr, screen->GetMouseInput().GetTrapSink());
}

TEST_F(ClickOvercastTest, SuspensionsNestAndDisablingResets) {
  MakeProcessor();
  ReleaseMany(5, 0.1f);
  processor->Suspend(true);
  processor->Suspend(true);
  Release();
  EXPECT_EQ(5, processor->GetCountedClicks()) << "not counted while suspended";
  processor->Suspend(false);
  EXPECT_TRUE(processor->IsSuspended());
  EXPECT_EQ(5, processor->GetCountedClicks());
  processor->Suspend(false);
  EXPECT_FALSE(processor->IsSuspended());
  EXPECT_EQ(0, processor->GetCountedClicks());
  // One call too many must not push the nesting below zero; the fifteen releases that follow still
  // start a pause.
  processor->Suspend(false);
  EXPECT_FALSE(processor->IsSuspended());

  ReleaseMany(15, 0.1f);
  ASSERT_TRUE(processor->IsClickPause());
  processor->EnableClickOvercast(false);
  EXPECT_FALSE(processor->IsClickPause());
  EXPECT_EQ(nullptr, screen->GetMouseInput().GetTrapSink());
  ReleaseMany(20, 0.1f);
  EXPECT_EQ(0, processor->GetCountedClicks()) << "disabled";
}

TEST_F(ClickOvercastTest, SettingsAreReadAndACountBelowOneSwitchesItOff) {
  WriteSettings(
      "<ClickOvercastCount>3</ClickOvercastCount><ClickOvercastTimeFrame>1</ClickOvercastTimeFrame>"
      "<ClickOvercastMinPause>0.5</ClickOvercastMinPause><ClickOvercastMaxPause>0.5</ClickOvercastMaxPause>");
  MakeProcessor();
  ReleaseMany(3, 0.6f);
  EXPECT_FALSE(processor->IsClickPause()) << "1.2 s is beyond the frame";
  // Drops the three releases just made, so that the next series is judged alone: its two gaps of
  // 0.4 s span 0.8 s, inside the frame of 1 s.
  processor->Reset();
  ReleaseMany(3, 0.4f);
  ASSERT_TRUE(processor->IsClickPause());
  // Equal shortest and longest pauses leave nothing to chance, and no frame has run since the
  // release, so the full length is left.
  EXPECT_FLOAT_EQ(0.5f, processor->GetPauseLeft());
  processor.reset();
  EXPECT_EQ(nullptr, screen->GetMouseInput().GetTrapSink()) << "gone, it leaves no trap behind";

  for (const char* count : {"0", "-2"}) {
    WriteSettings(std::string("<ClickOvercastCount>") + count + "</ClickOvercastCount>");
    MakeProcessor();
    EXPECT_FALSE(processor->IsActive()) << count;
    // Forty releases within 0.39 s would be far more than enough at the default count.
    ReleaseMany(40, 0.01f);
    EXPECT_FALSE(processor->IsClickPause()) << count;
    EXPECT_EQ(0, processor->GetCountedClicks()) << count;
  }
}

// A window too small for the spiral's final circle: the centre heads for the
// window's middle and the pointer still ends inside.
TEST_F(ClickOvercastTest, AWindowTooSmallForTheSpiralStillEndsInside) {
  WriteSettings(
      "<ClickOvercastCount>1</ClickOvercastCount><CursorDistanceMinSpeed>200</CursorDistanceMinSpeed>"
      "<CursorDistanceMaxSpeed>200</CursorDistanceMaxSpeed>");
  window->SetVideoMode(tsr::VideoMode(100, 80, 32), false);
  MakeProcessor();
  // A count of 1 makes every single release start a pause. Several seeds try different random
  // choices, each from the same place near the window's bottom left corner.
  for (uint32_t seed = 1; seed <= 5; ++seed) {
    tsr::GameRandom::Seed(seed);
    window->GetMouseInput().FireMouseMove(tsr::PointT<int>(10, 70));
    // Drops the positions of the seed before, so the last entry belongs to this pause.
    window->pointer.clear();
    Release();
    ASSERT_TRUE(processor->IsClickPause());
    RunPause();
    ASSERT_FALSE(window->pointer.empty());
    const tsr::PointT<int> last = window->pointer.back();
    EXPECT_GE(last.x, 0) << seed;
    EXPECT_LE(last.x, 100) << seed;
    EXPECT_GE(last.y, 0) << seed;
    EXPECT_LE(last.y, 80) << seed;
    Wait(c_Dt);
  }
}

} // namespace
