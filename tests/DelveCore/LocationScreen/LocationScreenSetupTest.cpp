// Building a location screen from its template, on a fake renderer.
#include "DelveCore/Location/ObjectTestSupport.h"
#include "Support/WhiteBmp.h"

#include <DelveCore/Location/LocVocabulary.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>

#include <gtest/gtest.h>

using DelveCore::Location;
using DelveCore::LocationScreen;
using tsr::RefCounterPtr;

namespace {

class Begins : public DelveCore::LocationEventSink {
public:
  void OnBeginLocationLoop(Location&) override { ++count; }
  int count = 0;
};

RefCounterPtr<Location> OneLevel() {
  return new Location(L"plain", *loctest::LayerTree(loctest::Level(loctest::Group("Folder", "inner"))),
                      nullptr);
}

// Returns the exception's text, or an empty string when the screen was created and handed out
// through the last parameter. Exceptions of other types are not caught here and fail the test.
std::wstring CreateError(loctest::ScreenFixture& fixture, Location& location,
                         tsr::ScreenRefCounterPtr<LocationScreen>& screen) {
  try {
    LocationScreen::Create(*fixture.context, nullptr, location, tsr::ProgressInfo::NoProgress(), screen);
  } catch (const tsr::Exception& e) {
    return e.GetText();
  }
  return std::wstring();
}

// Effects and the two flashlight pictures: the least a location screen needs.
void WriteSmallestTemplate(const mwtest::TempDir& temp) {
  // Source paths in the template start at data/GameData, so this is the file that gfx/white.bmp
  // names; both flashlight pictures share it.
  mwtest::WriteFile(temp.File("data/GameData/gfx/white.bmp"), mwtest::WhiteBmp(8, 8));
  mwtest::WriteFile(temp.File("data/GameData/xml/project.xml"),
                    "<project><Screens><Location><Effects/><TImage>"
                    "<FlashlightCircle><Source>gfx/white.bmp</Source></FlashlightCircle>"
                    "<FlashlightWhite><Source>gfx/white.bmp</Source></FlashlightWhite>"
                    "</TImage></Location></Screens></project>");
}

TEST(LocationScreenSetup, ATemplateWithoutEffectsIsRefusedAndLeavesNoListener) {
  mwtest::TempDir temp;
  loctest::ScreenFixture fixture(temp);
  mwtest::WriteFile(temp.File("data/GameData/xml/project.xml"),
                    "<project><Screens><Location><BackgroundColor>000000FF</BackgroundColor></Location></"
                    "Screens></project>");
  const RefCounterPtr<Location> location = OneLevel();
  Begins begins;
  location->AddSink(begins);
  tsr::ScreenRefCounterPtr<LocationScreen> screen;
  const std::wstring error = CreateError(fixture, *location, screen);
  // Only the name of the missing element is looked for, so the rest of the message may change.
  EXPECT_NE(std::wstring::npos, error.find(L"Effects")) << tsr::CharConv::WToA(error);
  EXPECT_FALSE(screen);
  // The location signals only the listeners that are still there.
  location->BeginLocationLoop();
  location->EndLocationLoop();
  EXPECT_EQ(1, begins.count);
  // The location refers to begins, which is destroyed before it, so the sink has to come off
  // first.
  location->RemoveSink(begins);
}

TEST(LocationScreenSetup, AScreenWhosePicturesFailLetsGoOfItsLocation) {
  mwtest::TempDir temp;
  loctest::ScreenFixture fixture(temp, true);
  WriteSmallestTemplate(temp);
  // The template is complete here; the failure comes from a picture whose file was never written.
  const RefCounterPtr<Location> location =
      new Location(L"broken",
                   *loctest::LayerTree(loctest::Level(loctest::Group(
                       "Image", "lost", 0, false, "0, 10, 0, 10", "<Source>gfx/none.png</Source>"))),
                   nullptr);
  tsr::ScreenRefCounterPtr<LocationScreen> screen;
  EXPECT_NE(L"", CreateError(fixture, *location, screen));
  EXPECT_FALSE(screen);
  // Nothing the half-built screen bound still holds the location (and with
  // it the screen and the context).
  EXPECT_EQ(1, location->GetRefCount());
}

// A screen of the smallest template over a location of one level.
class SmallestLocationScreen : public ::testing::Test {
protected:
  void SetUp() override {
    WriteSmallestTemplate(temp);
    location = OneLevel();
    // A fatal failure in SetUp keeps the test body from running, so the tests may use the screen
    // without checking it.
    ASSERT_EQ(L"", CreateError(fixture, *location, screen));
  }

  // The order of the members matters: the fixture is built from temp, and destruction runs
  // backwards, so the screen goes first and the folder last.
  mwtest::TempDir temp;
  loctest::ScreenFixture fixture{temp, true};
  RefCounterPtr<Location> location;
  tsr::ScreenRefCounterPtr<LocationScreen> screen;
};

TEST_F(SmallestLocationScreen, WithoutATooltipTheTooltipNeverShows) {
  EXPECT_FALSE(screen->IsWithParallax());
  screen->GetTooltip().ShowTooltip(L"Anything");
  EXPECT_FALSE(screen->GetTooltip().IsTooltipShown());
  // Without parallax the front level is the only one, and it keeps the standard world.
  EXPECT_EQ(0, screen->GetFrontLevel());
  EXPECT_EQ(tsr::RectT<float>(0, 0, 1024, 600), screen->GetWorldProjection().GetWorldRect());
  screen->Dispose(false);
}

// Counts how often the location screen passes a calculation or a drawing on to a screen added to
// it.
class CountingScreen : public tsr::Screen {
public:
  using Screen::Screen;
  void Recreate(tsr::ProgressInfo) override {}
  void CalcScene() override { ++calcs; }
  void RenderScene() override { ++draws; }
  int calcs = 0, draws = 0;
};

TEST_F(SmallestLocationScreen, ExtraScreensFollowTheLocationScreen) {
  // The test's own references keep the added screens alive after the location screen lets go of
  // them, so their counts can still be read.
  const RefCounterPtr<CountingScreen> game = new CountingScreen(*fixture.context);
  const RefCounterPtr<CountingScreen> other = new CountingScreen(*fixture.context);
  screen->AddExtraScreen(L"minigame", *game, L"level");
  screen->AddExtraScreen(L"overlay", *other, L"no such layer");
  // Adding a screen does not start it; it becomes active with the location's loop.
  EXPECT_FALSE(game->IsActive());
  location->BeginLocationLoop();
  EXPECT_TRUE(game->IsActive());
  EXPECT_TRUE(other->IsActive());
  screen->CalcScene();
  screen->RenderScene();
  EXPECT_EQ(1, game->calcs);
  EXPECT_EQ(1, game->draws);  // with its own layer
  EXPECT_EQ(1, other->draws); // with the root layer, on top
  EXPECT_EQ(game.Get(), screen->GetExtraScreen(L"minigame"));

  // A new screen of the same name replaces the old one, which stops following.
  const RefCounterPtr<CountingScreen> next = new CountingScreen(*fixture.context);
  screen->AddExtraScreen(L"minigame", *next, L"level");
  EXPECT_EQ(next.Get(), screen->GetExtraScreen(L"minigame"));
  location->EndLocationLoop();
  EXPECT_FALSE(next->IsActive());
  // The replaced screen was active when it was let go, and nothing has stopped it since: replacing
  // cuts it off from the loop without ending it.
  EXPECT_TRUE(game->IsActive());
  screen->RemoveExtraScreen(L"overlay");
  EXPECT_EQ(nullptr, screen->GetExtraScreen(L"overlay"));
  // Calculation does not depend on being active: next is counted although the loop has ended. The
  // screens game and other stay at the 1 of the first pass, because one was replaced and the other
  // removed.
  screen->CalcScene();
  EXPECT_EQ(1, game->calcs);
  EXPECT_EQ(1, next->calcs);
  EXPECT_EQ(1, other->calcs);
  screen->Dispose(false);
  // Disposing drops the extra screens, while the location screen itself can still be asked, since
  // the fixture holds it.
  EXPECT_EQ(nullptr, screen->GetExtraScreen(L"minigame"));
}

} // namespace
