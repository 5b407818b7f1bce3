// Building a location screen from its template, on a fake renderer.
#include "DelveCore/Location/ObjectTestSupport.h"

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
  return new Location(L"plain", *loctest::LayerTree(loctest::Level(loctest::Group("Folder", "inner"))), nullptr);
}

std::wstring CreateError(loctest::ScreenFixture& fixture, Location& location,
                         tsr::ScreenRefCounterPtr<LocationScreen>& screen) {
  try {
    LocationScreen::Create(*fixture.context, nullptr, location, tsr::ProgressInfo::NoProgress(), screen);
  } catch (const tsr::Exception& e) {
    return e.GetText();
  }
  return std::wstring();
}

TEST(LocationScreenSetup, ATemplateWithoutEffectsIsRefusedAndLeavesNoListener) {
  mwtest::TempDir temp;
  loctest::ScreenFixture fixture(temp);
  mwtest::WriteFile(temp.File("data/GameData/xml/project.xml"),
                    "<project><Screens><Location><BackgroundColor>000000FF</BackgroundColor></Location></Screens></project>");
  const RefCounterPtr<Location> location = OneLevel();
  Begins begins;
  location->AddSink(begins);
  tsr::ScreenRefCounterPtr<LocationScreen> screen;
  const std::wstring error = CreateError(fixture, *location, screen);
  EXPECT_NE(std::wstring::npos, error.find(L"Effects")) << tsr::CharConv::WToA(error);
  EXPECT_FALSE(screen);
  // The location signals only the listeners that are still there.
  location->BeginLocationLoop();
  location->EndLocationLoop();
  EXPECT_EQ(1, begins.count);
  location->RemoveSink(begins);
}

TEST(LocationScreenSetup, WithoutATooltipTheTooltipNeverShows) {
  mwtest::TempDir temp;
  loctest::ScreenFixture fixture(temp);
  mwtest::WriteFile(temp.File("data/GameData/xml/project.xml"),
                    "<project><Screens><Location><Effects/></Location></Screens></project>");
  const RefCounterPtr<Location> location = OneLevel();
  tsr::ScreenRefCounterPtr<LocationScreen> screen;
  ASSERT_EQ(L"", CreateError(fixture, *location, screen));
  EXPECT_FALSE(screen->IsWithParallax());
  screen->GetTooltip().ShowTooltip(L"Anything");
  EXPECT_FALSE(screen->GetTooltip().IsTooltipShown());
  // Without parallax the front level is the only one, and it keeps the standard world.
  EXPECT_EQ(0, screen->GetFrontLevel());
  EXPECT_EQ(tsr::RectT<float>(0, 0, 1024, 600), screen->GetWorldProjection().GetWorldRect());
  screen->Dispose(false);
}

} // namespace
