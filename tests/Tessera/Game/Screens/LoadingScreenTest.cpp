/*
 * Checks how the loading screen keeps, throttles and draws its progress, and how its indicator
 * shows it through the screen manager. Most tests write a Loading node, build a screen with Make,
 * set the progress and compare the clip rectangles or the redraws counted by a context sink. The
 * indicator tests go through the manager's cached standard screens instead, and one test reads
 * pixels from a real OpenGL context. The XML has to be in place and the cache cleared before a
 * screen is built.
 */
#include "Tessera/Game/Screens/ScreensTestSupport.h"

#include <Tessera/Game/GameContextEventSink.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/QuitException.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/Screens/LoadingScreen.h>
#include <Tessera/Game/Screens/LoadingScreenProgressIndicator.h>
#include <Tessera/Graphics/Renderer.h>

using namespace objtest;
using tsr::LoadingScreen;
using tsr::RefCounterPtr;

namespace {

// A bar of 100 x 40 at (100, 100), the empty one listed after the full one.
std::string LoadingNode(const std::string& direction, const std::string& extra = std::string()) {
  // The direction is inserted as it is, so it may be empty or unknown. Anything in extra becomes a
  // further setting before the images.
  return "<Loading><ProgressDirection>" + direction + "</ProgressDirection>" + extra +
         "<TImage><ProgressBarFull><Source>gfx/full</Source><Position>100,100</Position></ProgressBarFull>"
         "<ProgressBarEmpty><Source>gfx/empty</Source><Position>100,100</Position></ProgressBarEmpty></"
         "TImage>"
         "</Loading>";
}

// Counts the rerender events of the context, which is how the tests tell a drawn progress from one
// that was only stored.
class RerenderCounter : public tsr::GameContextEventSink {
public:
  void OnRerender(tsr::GameContext&) override { ++count; }
  int count = 0;
};

class LoadingScreenTest : public screentest::ManagerFixture {
protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    Put("GameData/gfx/full.bmp", mwtest::WhiteBmp(100, 40));
    Put("GameData/gfx/empty.bmp", mwtest::WhiteBmp(100, 40));
    // A default node, so tests that go through the standard screens find a Loading screen without
    // writing their own.
    PutLoading(LoadingNode("bottomtop"));
    context->AddSink(rerenders);
  }
  void TearDown() override {
    context->RemoveSink(rerenders);
    ManagerFixture::TearDown();
  }
  void PutLoading(const std::string& node) {
    // Replaces the whole framework XML; only screens built after this call see the new node.
    Put("GameData/xml/framework.xml", "<framework><Screens>" + node + "</Screens></framework>");
    tsr::ResourceLoader::Instance().ClearCache();
  }
  RefCounterPtr<LoadingScreen> Make() {
    // Builds a new screen on each call and bypasses the manager's cache, so it follows the last
    // PutLoading.
    return new LoadingScreen(*context, tsr::ProgressInfo::NoProgress(), L"framework/Screens/Loading");
  }
  static RefCounterPtr<tsr::TImage> Bar(const LoadingScreen& loading, const wchar_t* name) {
    RefCounterPtr<tsr::TImage> bar;
    loading.GetObjects().GetExistingObject(name, bar);
    return bar;
  }

  RerenderCounter rerenders;
};

TEST_F(LoadingScreenTest, ProgressIsClampedAndRedrawsAtMostTenTimesASecond) {
  const RefCounterPtr<LoadingScreen> loading = Make();
  // The clock advances before the value is set, and redraws is the running total. At 0.3 and 0.4
  // only 0.01 s and 0.06 s have passed since the last redraw, so the total stays at 2; at 0.5 it
  // is 0.11 s and the total becomes 3. The ends 0 and 1 are drawn at once, with no time passed,
  // and 1.5 and -0.2 are clamped to them.
  struct Step {
    float value;
    double advance;
    float shown;
    int redraws;
  } const steps[] = {
      {1.5f, 0.0, 1.0f, 1},  {-0.2f, 0.0, 0.0f, 2}, {0.3f, 0.01, 0.3f, 2}, {0.4f, 0.05, 0.4f, 2},
      {0.5f, 0.05, 0.5f, 3}, {0.0f, 0.0, 0.0f, 4},  {1.0f, 0.0, 1.0f, 5},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.value);
    clock->Advance(s.advance);
    loading->SetProgress(s.value);
    EXPECT_EQ(s.shown, loading->GetProgress());
    EXPECT_EQ(s.redraws, rerenders.count);
  }
  // Ten calls within 0.05 s, none at an end.
  const int before = rerenders.count;
  // A full second makes a redraw due, so the first call below may use it up. The other nine follow
  // within 0.045 s and must not add another.
  clock->Advance(1.0);
  for (int i = 0; i < 10; ++i) {
    loading->SetProgress(0.1f + 0.05f * static_cast<float>(i));
    clock->Advance(0.005);
  }
  EXPECT_LE(rerenders.count - before, 1);
}

TEST_F(LoadingScreenTest, TheFullBarIsClippedToTheProgressAboveTheEmptyOne) {
  // The rectangles are for a progress of 0.25 on a bar of 100 x 40, given as left, top, right and
  // bottom: 10 of the 40 rows or 25 of the 100 columns. The bar grows from the side named first,
  // so bottomtop keeps rows 30 to 40. An unknown direction behaves like leftright.
  struct Case {
    const char* direction;
    tsr::RectT<int> clip;
  } const cases[] = {
      {"bottomtop", tsr::RectT<int>(0, 30, 100, 40)}, {"topbottom", tsr::RectT<int>(0, 0, 100, 10)},
      {"rightleft", tsr::RectT<int>(75, 0, 100, 40)}, {"leftright", tsr::RectT<int>(0, 0, 25, 40)},
      {"sideways", tsr::RectT<int>(0, 0, 25, 40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    PutLoading(LoadingNode(c.direction));
    const RefCounterPtr<LoadingScreen> loading = Make();
    const tsr::TObjectList::Objects& objects = loading->GetObjects().GetObjectVector();
    ASSERT_EQ(2u, objects.size());
    EXPECT_EQ(L"ProgressBarEmpty", objects[0]->GetObjectName()) << "the full bar draws last";
    loading->SetProgress(0.25f);
    // Set to another cursor first, so the system cursor found below must come from the screen.
    context->GetCursorManager().SetCursor(tsr::e_Cursor_Standard);
    loading->CalcScene();
    EXPECT_EQ(c.clip, Bar(*loading, L"ProgressBarFull")->GetSprite()->GetClipRect());
    // The empty bar stays whole, and the clipped full bar covers part of it.
    EXPECT_EQ(tsr::RectT<int>(0, 0, 100, 40), Bar(*loading, L"ProgressBarEmpty")->GetSprite()->GetClipRect());
    EXPECT_EQ(tsr::e_Cursor_System, context->GetCursorManager().GetCursor());
  }
}

TEST_F(LoadingScreenTest, WithoutABackgroundColourItClearsToBlack) {
  EXPECT_EQ(tsr::Color::Black(), Make()->GetBackgroundColor());
  PutLoading(LoadingNode("", "<BackgroundColor>102030FF</BackgroundColor>"));
  // The colour is written as red, green, blue and alpha, two hex digits each.
  EXPECT_EQ(tsr::Color(0x10, 0x20, 0x30, 0xFF), Make()->GetBackgroundColor());
  // A screen without bars still keeps, shows and draws its progress.
  PutLoading("<Loading/>");
  const RefCounterPtr<LoadingScreen> bare = Make();
  EXPECT_TRUE(bare->GetObjects().GetObjectVector().empty());
  const int before = rerenders.count;
  bare->SetProgress(0.5f);
  // Must run without the two bars, since a bare Loading node defines no images to clip.
  bare->CalcScene();
  EXPECT_EQ(0.5f, bare->GetProgress());
  EXPECT_EQ(before + 1, rerenders.count) << "the new progress was drawn";
}

TEST_F(LoadingScreenTest, TheIndicatorShowsThePopupAndClosesItWithTheLastProgress) {
  {
    // The second argument chooses a popup here; true, as further down, makes the screen the main
    // one.
    const tsr::ProgressInfo progress = tsr::LoadingScreenProgress(*manager, false, "load");
    EXPECT_EQ(1u, gametest::PopupCount(*manager));
    EXPECT_TRUE(manager->IsTransitionOver()) << "the open transition was waited for";
    // The sub-progress covers 0.5 to 1.0 of the whole, so its own half arrives as 0.5 + 0.5 * 0.5
    // = 0.75.
    const tsr::ProgressInfo half = progress.GetSubProgress(0.5f, 1.0f, "half");
    half.SetProgress(0.5f);
    tsr::ScreenRefCounterPtr<LoadingScreen> loading;
    ASSERT_TRUE(Screens().GetScreen(tsr::e_StandardScreenType_Loading, loading));
    EXPECT_EQ(0.75f, loading->GetProgress());
  }
  // Both progress objects ended with the block, which starts the closing. The popup is counted
  // only after the transition is over and one more scene has been calculated.
  manager->WaitTransitionsEnd();
  manager->CalcScene();
  EXPECT_EQ(0u, gametest::PopupCount(*manager));

  // As the main screen it stays.
  {
    const tsr::ProgressInfo progress = tsr::LoadingScreenProgress(*manager, true, "load");
    progress.SetProgress(1.0f);
  }
  tsr::ScreenRefCounterPtr<tsr::Screen> main;
  // Neither the full progress nor the end of the progress object has removed the main screen.
  ASSERT_TRUE(manager->GetMainScreen(main));
  EXPECT_NE(nullptr, dynamic_cast<LoadingScreen*>(main.Get()));

  // Without the standard screen nothing is shown.
  Screens().ClearCachedScreens();
  // The cached screens were dropped just before, as a cached loading screen would still be found
  // without its node.
  Put("GameData/xml/framework.xml", "<framework/>");
  tsr::ResourceLoader::Instance().ClearCache();
  const int redraws = rerenders.count;
  {
    const tsr::ProgressInfo progress = tsr::LoadingScreenProgress(*manager, false, "load");
    progress.SetProgress(0.0f);
    EXPECT_EQ(0u, gametest::PopupCount(*manager));
  }
  // Progress 0 is an end value that would be redrawn at once, so an unchanged count shows that no
  // screen received it.
  EXPECT_EQ(redraws, rerenders.count);
}

TEST_F(LoadingScreenTest, AStoppedGameLoopEndsTheLoadQuietly) {
  // Declared outside the try block, so the count is still there after the exception.
  int steps = 0;
  try {
    const tsr::ProgressInfo progress = tsr::LoadingScreenProgress(*manager, true, "load");
    for (; steps < 100; ++steps) {
      if (steps == 3)
        context->QuitGameLoop(); // what the engine does on a close request
      // More than the 0.1 s between redraws, so each progress value reaches a frame, where the
      // stop can take effect.
      clock->Advance(0.2);
      progress.SetProgress(static_cast<float>(steps) / 100);
    }
    ADD_FAILURE() << "the load ran to its end";
  } catch (const tsr::impl::QuitException& e) {
    EXPECT_TRUE(e.GetText().empty());
  }
  // The exception leaves SetProgress in the pass with steps at 3, before the loop raises it to 4.
  EXPECT_EQ(3, steps) << "at the next frame after the request";
  // Takes back the stop requested above before the fixture is torn down.
  context->RestartGameLoop();
}

// A low-memory warning drops the cached standard screens: the next request
// builds the screen afresh.
TEST_F(LoadingScreenTest, ALowMemoryWarningDropsTheCachedScreens) {
  // first keeps its screen alive to the end, so a new one cannot get the same address and the last
  // comparison is reliable.
  tsr::ScreenRefCounterPtr<LoadingScreen> first, again, fresh;
  ASSERT_TRUE(Screens().GetScreen(tsr::e_StandardScreenType_Loading, first));
  ASSERT_TRUE(Screens().GetScreen(tsr::e_StandardScreenType_Loading, again));
  EXPECT_EQ(first.Get(), again.Get()) << "cached";
  window->Signal(&tsr::WindowEventSink::OnWindowLowMemoryWarning, static_cast<tsr::Window&>(*window));
  ASSERT_TRUE(Screens().GetScreen(tsr::e_StandardScreenType_Loading, fresh));
  EXPECT_NE(first.Get(), fresh.Get());
}

// The clipped bar as drawn by OpenGL.
class LoadingPixelsTest : public gametest::GLContextFixture {};

TEST_F(LoadingPixelsTest, ABottomTopBarGrowsUpwards) {
  Put("GameData/gfx/full.bmp", mwtest::WhiteBmp(100, 40));
  // A single pixel instead of a full-size empty bar, so the cut-off part of the full bar shows the
  // black background.
  Put("GameData/gfx/empty.bmp", mwtest::WhiteBmp(1, 1));
  Put("GameData/xml/framework.xml",
      "<framework><Screens>" + LoadingNode("bottomtop") + "</Screens></framework>");
  tsr::ResourceLoader::Instance().ClearCache();
  const RefCounterPtr<LoadingScreen> loading =
      new LoadingScreen(*context, tsr::ProgressInfo::NoProgress(), L"framework/Screens/Loading");
  loading->SetProgress(0.5f);
  // The scene is calculated before it is rendered, and the rendering has to lie between
  // Begin2DScene and End2DScene.
  loading->CalcScene();
  glRenderer->Begin2DScene();
  loading->RenderScene();
  glRenderer->End2DScene();
  const tsr::CoordConv conv = loading->GetCoordConv();
  // Takes world coordinates and converts them to window pixels, so the points below can be read
  // against the bar's position in the XML.
  const auto at = [&](float x, float y) {
    const tsr::PointT<int> p = conv.WorldToWindow(tsr::PointT<float>(x, y));
    return Pixel(p.x, p.y);
  };
  EXPECT_EQ(tsr::Color::Black(), at(150, 105)) << "the top half is cut off";
  EXPECT_EQ(tsr::Color::Black(), at(150, 118));
  // The bar spans y 100 to 140, so half the progress leaves 120 to 140 visible. The points at 118
  // and 122 lie close to either side of that edge.
  EXPECT_EQ(tsr::Color::White(), at(150, 122));
  EXPECT_EQ(tsr::Color::White(), at(150, 138));
  EXPECT_EQ(tsr::Color::White(), at(105, 130));
  // Left of the bar, which starts at x 100, the background remains.
  EXPECT_EQ(tsr::Color::Black(), at(95, 130));
}

} // namespace
