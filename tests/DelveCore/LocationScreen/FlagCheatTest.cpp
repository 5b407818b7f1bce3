// The flag cheat on the demo garden in a real window (with the location
// screen tests, which own the focus): clicks injected as SDL
// events cycle an object's flag colour, the report lists the marks in
// English, and saving writes new files under "Flags".
#include "DelveCore/Game/DemoStateFixture.h"
#include "DelveCore/LocationScreen/LocationScreenSupport.h"

#include <DelveCore/Game/GameCheatFlag.h>
#include <DelveCore/Game/GameExtraSettingsObserver.h>
#include <DelveCore/Game/GameState.h>
#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/Tools/FixedStepClock.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Window/Desktop.h>
#include <Tessera/Window/Window.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using tsr::RefCounterPtr;

// 5 March 2011, 09:07:03, read as UTC.
class FixedCalendar : public DelveCore::CalendarClock {
public:
  // The time never moves on, so two saves in one test get the same stamp, 20110305_090703, and
  // must find different names.
  std::time_t Now() const override { return 1299316023; }
  bool ToLocal(std::time_t value, std::tm& local) const override {
    // UTC keeps the stamp in the file names the same in whatever time zone the test runs.
    return gmtime_r(&value, &local) != nullptr;
  }
};

class OverRecorder : public DelveCore::GameCheatEventSink {
public:
  void OnCheatOver(DelveCore::GameCheat&) override { ++over; }
  int over = 0;
};

// Runs the cheat on the garden with its location loop already begun. Clicks go in as window events
// and are read while frames are drawn, so a test sees their effect only after ClickCup has drawn
// its three frames.
class GameCheatFlagTest : public gamedemo::DemoStateFixture {
protected:
  GameCheatFlagTest() : DemoStateFixture(false, true) {}
  void SetUp() override {
    DemoStateFixture::SetUp();
    // A fatal failure in the base only returns from its own SetUp; going on would use a state that
    // may not have been made.
    if (HasFatalFailure())
      return;
    state->SetCurrentLocation(L"garden");
    location = state->GetCurrentLocation();
    location->GameState().ResetGameState();
    DelveCore::LocationScreen::Create(*context, nullptr, *location, tsr::ProgressInfo::NoProgress(), screen);
    location->BeginLocationLoop();
    Frames(2);
    // The cheat is only created here and not started: each test calls RunCheat itself, which lets
    // the first one click the cup beforehand.
    cheat = new DelveCore::GameCheatFlag(*manager, *screen, *state, calendar);
    cheat->AddSink(over);
  }
  void TearDown() override {
    // The cheat is built on the screen, the state and the calendar, so it is let go before they
    // are closed.
    cheat = nullptr;
    locscreentest::CloseLocationScreen(location, screen);
    DemoStateFixture::TearDown();
  }
  void Frames(int count) {
    locscreentest::DrawFrames(*renderer, *screen, count, [] { wintest::Pump(); });
  }
  // A press and a release on the cup.
  void ClickCup() {
    // Motion, press and release each get a frame of their own, so the pointer is already on the
    // cup when the button goes down.
    wintest::Push(wintest::MotionEvent(windowId, c_CupX, c_CupY, 0));
    Frames(1);
    wintest::Push(wintest::ButtonEvent(windowId, true, SDL_BUTTON_LEFT, c_CupX, c_CupY));
    Frames(1);
    wintest::Push(wintest::ButtonEvent(windowId, false, SDL_BUTTON_LEFT, c_CupX, c_CupY));
    Frames(1);
  }
  // Looks the cup up afresh at each call. The list of pointers ends with the call, so the
  // reference holds only as long as the location keeps the object.
  DelveCore::LocObject& CupObject() const {
    std::vector<RefCounterPtr<DelveCore::LocObject>> objects;
    location->GetObjects(objects);
    for (const RefCounterPtr<DelveCore::LocObject>& object : objects) {
      if (object->Design().GetReferenceName(false) == L"cup")
        return *object;
    }
    throw std::runtime_error("no cup");
  }
  DelveCore::LocGraphic& Cup() const { return *CupObject().GetImage(); }
  std::vector<std::string> FlagFiles() const {
    std::vector<std::string> names;
    const std::filesystem::path folder = temp.File("appdata/Flags");
    // A folder not yet made gives an empty list instead of an exception from the iterator.
    if (std::filesystem::exists(folder))
      for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, and the tests pick files by index.
    std::sort(names.begin(), names.end());
    return names;
  }

  // The cup (2100 to 2140, 470 to 510) on the middle level, whose view starts at 1238.
  static constexpr int c_CupX = 2120 - 1238;
  // The middle of the cup's height. Across, 2120 less the view's start at 1238 gives 882 in the
  // window.
  static constexpr int c_CupY = 490;
  FixedCalendar calendar;
  RefCounterPtr<DelveCore::Location> location;
  tsr::ScreenRefCounterPtr<DelveCore::LocationScreen> screen;
  RefCounterPtr<DelveCore::GameCheatFlag> cheat;
  // Declared after the cheat and therefore destroyed before it, which is one more reason for
  // TearDown to let the cheat go first.
  OverRecorder over;
};

TEST_F(GameCheatFlagTest, ClicksCycleTheFlagColoursAndTheReportListsThem) {
  // The report names objects as scripts do, not by their layers.
  CupObject().Settings().SetScriptName(L"tea_cup");
  // The cup's own colour and mode are remembered before any click, as the fourth click of the
  // cycle has to bring both back.
  const tsr::Color own = Cup().GetColor();
  const tsr::e_EnvColorMode ownMode = Cup().GetColorMode();
  ClickCup();
  EXPECT_EQ(own, Cup().GetColor()) << "nothing before the cheat runs";
  cheat->RunCheat();
  EXPECT_TRUE(state->IsGamePlayBlocked());
  const struct {
    tsr::Color color;
    const char* list;
  } cycle[] = {
      {tsr::Color::Yellow(), "YELLOW"}, {tsr::Color::Red(), "RED"}, {tsr::Color::Magenta(), "PURPLE"}};
  for (const auto& step : cycle) {
    ClickCup();
    EXPECT_EQ(step.color, Cup().GetColor()) << step.list;
    EXPECT_EQ(tsr::e_EnvColorMode_Add, Cup().GetColorMode());
    const std::string report = cheat->CreateReport();
    EXPECT_NE(std::string::npos, report.find(std::string("==") + step.list + "==\r\ntea_cup (Cup)\r\n"))
        << report;
  }
  ClickCup();
  EXPECT_EQ(own, Cup().GetColor());
  EXPECT_EQ(ownMode, Cup().GetColorMode());
  // All three headings stay in the report when nothing is flagged, and in an order of their own:
  // purple comes first, although the clicks go yellow, red, purple.
  EXPECT_EQ("==PURPLE==\r\n\r\n==YELLOW==\r\n\r\n==RED==\r\n", cheat->CreateReport());
}

TEST_F(GameCheatFlagTest, SavingWritesNewFilesAndStops) {
  cheat->RunCheat();
  ClickCup();
  cheat->SaveFlaggedObjects();
  // Saving ends the cheat by itself: it signals once, and the block on the game is lifted without
  // a call to CancelCheat.
  EXPECT_EQ(1, over.over);
  EXPECT_FALSE(cheat->IsCheatRunning());
  EXPECT_FALSE(state->IsGamePlayBlocked());
  EXPECT_NE(tsr::Color::Yellow(), Cup().GetColor()) << "the marks are taken off";
  const std::vector<std::string> files = FlagFiles();
  // One save makes two files, a picture and a text report; sorted by name, the picture comes
  // first.
  ASSERT_EQ(2u, files.size());
  EXPECT_EQ(".jpg", files[0].substr(files[0].size() - 4));
  EXPECT_NE(std::string::npos, files[0].find("flag_garden__Default_20110305_090703")) << files[0];
  EXPECT_NE(std::string::npos, files[1].find("_20110305_090703.txt")) << files[1];
  EXPECT_GT(std::filesystem::file_size(temp.File("appdata/Flags/" + files[0])), 100u);
  // The cup is listed here by its reference name, as this test gives it no script name.
  EXPECT_EQ("==PURPLE==\r\n\r\n==YELLOW==\r\ncup (Cup)\r\n\r\n==RED==\r\n",
            mwtest::ReadFile(temp.File("appdata/Flags/" + files[1])));

  // The same second again: a counter keeps the first files.
  cheat->RunCheat();
  // Nothing is flagged this time, yet the save still writes both files.
  cheat->SaveFlaggedObjects();
  EXPECT_EQ(4u, FlagFiles().size());
  EXPECT_NE(std::string::npos, FlagFiles()[3].find("_090703_1.txt")) << FlagFiles()[3];
}

TEST_F(GameCheatFlagTest, AFailedSaveKeepsTheCheatAndItsMarks) {
  // A file where the folder should be.
  mwtest::WriteFile(temp.File("appdata/Flags"), "in the way");
  cheat->RunCheat();
  ClickCup();
  cheat->SaveFlaggedObjects();
  // The failed save throws nothing and gives no signal. The marks stay on the objects, so the work
  // of flagging them is not lost.
  EXPECT_TRUE(cheat->IsCheatRunning());
  EXPECT_EQ(0, over.over);
  EXPECT_EQ(tsr::Color::Yellow(), Cup().GetColor());
  cheat->CancelCheat();
  EXPECT_EQ(0, over.over) << "cancelling sends no over signal";
  EXPECT_FALSE(state->IsGamePlayBlocked());
}

TEST_F(GameCheatFlagTest, TheEndOfTheLocationLoopStopsIt) {
  cheat->RunCheat();
  // The cheat hears of the loop's end and stops on its own. Unlike CancelCheat, this way out does
  // send the over signal.
  location->EndLocationLoop();
  EXPECT_EQ(1, over.over);
  EXPECT_FALSE(cheat->IsCheatRunning());
}

} // namespace
