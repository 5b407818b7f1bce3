// The grind cheat over a real collector, and the debug cheat over the in-game
// screen: generated levels, passages and the saved game.
#include "DelveCore/Game/GameScreenTestSupport.h"
#include "DelveCore/Level/HOTestSupport.h"

#include <DelveCore/Game/GameCheatDebug.h>
#include <DelveCore/Game/GameCheatGrind.h>
#include <DelveCore/Level/HOCollectorFactory.h>
#include <DelveCore/Level/LevelScript.h>
#include <DelveCore/Level/SearchPool.h>
#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocPassage.h>

#include <gtest/gtest.h>

namespace {

using DelveCore::LocObject;
using hotest::Search;
using runnertest::Narrow;
using tsr::RefCounterPtr;

// Counts the over signals, so a test can tell an ending that is announced from one that is not.
class OverRecorder : public DelveCore::GameCheatEventSink {
public:
  void OnCheatOver(DelveCore::GameCheat&) override { ++over; }
  int over = 0;
};

// A location with three objects, of which the task wants cup and plate. The bowl is the control:
// it must keep its look while the cheat runs.
class GameCheatGrindTest : public loctest::DataFolderTest {
protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    // The colour is read as four hex bytes, 0x10, 0x20, 0x30 and 0x40, and the zoom doubles the
    // scaling; the tests expect these very values.
    mwtest::WriteFile(temp.File("data/GameData/xml/project.xml"),
                      "<project><Cheats><GrindHighlightColor>10203040</GrindHighlightColor>"
                      "<GrindZoom>2</GrindZoom></Cheats></project>");
    location = hotest::MakeLocation(
        temp, {Search("cup", 1, "cup"), Search("plate", 2, "plate"), Search("bowl", 3, "bowl")});
    // Stored before the collector is created, which makes cup and plate the wanted objects
    // although the word list passed below is empty.
    hotest::StoreChoice(*location, {"cup", "plate"});
    task = hotest::WordList({});
    collector = DelveCore::HOCollectorFactory::CreateHOCollector(*location, nullptr, *task);
  }
  // Released from user to used: the cheat works on the collector, and the collector on the
  // location.
  void TearDown() override {
    cheat = nullptr;
    collector = nullptr;
    location = nullptr;
    DataFolderTest::TearDown();
  }
  // Not part of SetUp, so that a test can first change an image's colour or solve the task.
  void MakeCheat() {
    cheat = new DelveCore::GameCheatGrind(*collector);
    cheat->AddSink(over);
  }
  DelveCore::LocGraphic& Image(const std::string& name) const {
    return *hotest::Object(*location, name).GetImage();
  }
  // Sends the click event straight to the location's listeners with this object as the only hit,
  // so no mouse position or drawing is involved.
  void Press(const std::string& name) {
    const DelveCore::LocationEventSink::Objects hits{&hotest::Object(*location, name)};
    location->Signal(&DelveCore::LocationEventSink::OnObjectClickDown, *location, hits);
  }

  RefCounterPtr<DelveCore::Location> location;
  RefCounterPtr<DelveCore::HOTask> task;
  RefCounterPtr<DelveCore::HOCollector> collector;
  RefCounterPtr<DelveCore::GameCheatGrind> cheat;
  // Handed to the cheat as a sink; TearDown lets the cheat go while this member still exists.
  OverRecorder over;
};

TEST_F(GameCheatGrindTest, HighlightsWhatTheTaskWantsUntilPressed) {
  // The plate's own colour was added already: it stays added to the highlight.
  Image("plate").SetColor(tsr::Color(1, 2, 3, 4), tsr::e_EnvColorMode_Add);
  MakeCheat();
  cheat->RunCheat();
  ASSERT_TRUE(cheat->IsCheatRunning());
  EXPECT_EQ(tsr::Color(0x10, 0x20, 0x30, 0x40), Image("cup").GetColor());
  EXPECT_EQ(tsr::e_EnvColorMode_Add, Image("cup").GetColorMode());
  // The highlight is added channel by channel to the plate's own colour: 0x10 + 1 = 0x11, 0x20 + 2
  // = 0x22, 0x30 + 3 = 0x33, 0x40 + 4 = 0x44.
  EXPECT_EQ(tsr::Color(0x11, 0x22, 0x33, 0x44), Image("plate").GetColor());
  EXPECT_EQ(2.0f, Image("cup").GetScaling().x);
  EXPECT_EQ(DelveCore::e_RenderZOrder_LocationTop, Image("cup").GetRenderZOrder());
  EXPECT_EQ(tsr::e_EnvColorMode_Modulate, Image("bowl").GetColorMode()) << "not wanted";
  EXPECT_EQ(1.0f, Image("bowl").GetScaling().x);

  Press("cup");
  // A press takes the highlight off that image alone: colour mode, scaling and render order go
  // back, while the cheat runs on for the plate.
  EXPECT_EQ(tsr::e_EnvColorMode_Modulate, Image("cup").GetColorMode());
  EXPECT_EQ(1.0f, Image("cup").GetScaling().y);
  EXPECT_EQ(DelveCore::e_RenderZOrder_Layer, Image("cup").GetRenderZOrder());
  EXPECT_TRUE(cheat->IsCheatRunning());
  Press("plate");
  // The plate returns to the colour it had before the cheat, not to a default.
  EXPECT_EQ(tsr::Color(1, 2, 3, 4), Image("plate").GetColor());
  EXPECT_FALSE(cheat->IsCheatRunning());
  EXPECT_EQ(0, over.over) << "pressing the last one sends no over signal";
}

TEST_F(GameCheatGrindTest, EndsWithTheTaskOrTheLoopAndRestores) {
  MakeCheat();
  cheat->RunCheat();
  // Both wanted objects are still highlighted here, so the end of the loop has to restore two
  // images and send a single signal.
  location->EndLocationLoop();
  EXPECT_EQ(1, over.over);
  EXPECT_FALSE(cheat->IsCheatRunning());
  EXPECT_EQ(tsr::e_EnvColorMode_Modulate, Image("cup").GetColorMode());
  EXPECT_EQ(1.0f, Image("plate").GetScaling().x);
}

TEST_F(GameCheatGrindTest, ASolvedTaskIsOverAtOnce) {
  // Both wanted objects are found before the cheat exists, which leaves it nothing to highlight.
  hotest::Find(*location, "cup");
  hotest::Find(*location, "plate");
  ASSERT_TRUE(collector->IsHOTaskSolved());
  MakeCheat();
  cheat->RunCheat();
  // The signal is sent from within RunCheat, so a sink has to be added before the cheat is run.
  EXPECT_EQ(1, over.over);
  EXPECT_FALSE(cheat->IsCheatRunning());
}

// Runs the debug cheat over a real game state and screen, with a garden whose objects differ in
// type and nesting, so that the generated task can be counted.
class GameCheatDebugTest : public runnertest::GameScreenFixture {
protected:
  void SetUp() override {
    GameScreenFixture::SetUp();
    // The garden's coin lies in a folder inside the level folder.
    Put("GameData/xml/locations/garden.xml",
        loctest::Level(loctest::Group("LocationPassage", "door", 1, false, "0, 100, 0, 100") +
                       loctest::Group("SearchObject", "vase", 2, false, "200, 210, 0, 10") +
                       loctest::Group("Inventory", "key", 3, false, "300, 310, 0, 10") +
                       loctest::Group("Folder", "shelf", 0, false, "",
                                      loctest::Group("SearchObject", "coin", 4, false, "400, 410, 0, 10"))));
    tsr::ResourceLoader::Instance().ClearCache();
    // Created after the new garden file is in place and the cache is empty, so that nothing from
    // an earlier garden is used.
    state = new DelveCore::GameState(tsr::ProgressInfo::NoProgress());
    state->SetCurrentLocation(L"garden");
    MakeScreen();
  }
  void TearDown() override {
    // The cheat was built over the screen, the state and the interface, so it goes before the base
    // class takes those down.
    cheat = nullptr;
    GameScreenFixture::TearDown();
  }
  void MakeCheat(const std::wstring& location) {
    cheat = new DelveCore::GameCheatDebug(*screen, *state, UI(), location);
  }
  // Lists the ids the level's hidden-object task asks for, in block order, and checks on the way
  // that the blocks are plain ones. The cast to a reference throws if the task is of another type,
  // which fails the test instead of giving an empty list.
  static std::vector<std::string> AskedIds(const DelveCore::LevelScript& level) {
    DelveCore::SearchPool pool;
    dynamic_cast<const DelveCore::SearchPoolBaseHOTask&>(*level.GetHOTask()).GetSearchPool(pool);
    std::vector<std::string> ids;
    for (const auto& block : pool.Blocks()) {
      EXPECT_FALSE(block->IsOptional());
      EXPECT_EQ(-1, block->GetRandomSubSet());
      for (const DelveCore::SearchId& id : block->Objects())
        ids.push_back(Narrow(id.ToString()));
    }
    return ids;
  }

  RefCounterPtr<DelveCore::GameCheatDebug> cheat;
};

TEST_F(GameCheatDebugTest, RestartsIntoAGeneratedLevelAndFollowsPassages) {
  // Set before the cheat runs, so that its absence afterwards proves the restart.
  state->SetStateFlag(L"real", true);
  MakeCheat(L"");
  cheat->RunCheat();
  ASSERT_TRUE(cheat->IsCheatRunning());
  EXPECT_TRUE(state->IsDebugMode());
  EXPECT_FALSE(state->GetStateFlag(L"real")) << "the game restarts";
  EXPECT_EQ(DelveCore::e_GameNavigate_DebugLevel, screen->GetQuitReason());
  // Keeps the first generated level alive; entering the passage below gives the state another one.
  const RefCounterPtr<DelveCore::LevelScript> level = state->GetCurrentLevel();
  ASSERT_TRUE(level);
  EXPECT_EQ(L"debug", level->GetLevelName());
  EXPECT_EQ(L"RunHOTask()\nWaitOp()", level->GetLuaScript());
  // The vase, the key and the coin in its nested folder; the locked door opens.
  EXPECT_EQ(3u, AskedIds(*level).size());
  DelveCore::Location& garden = Find(L"garden");
  auto& door = Object<DelveCore::LocPassage>(garden, L"door");
  EXPECT_TRUE(door.IsPassageOpen());

  // Entering the passage makes the cheat move the state to the hall and generate a level there.
  garden.Signal(&DelveCore::LocationEventSink::OnPassageEntered, garden, &door);
  EXPECT_EQ(L"hall", state->GetCurrentLocationName());
  // The hall has nothing to search for, yet it still gets a level with a task; only the list is
  // empty.
  EXPECT_TRUE(AskedIds(*state->GetCurrentLevel()).empty());
  EXPECT_TRUE(cheat->IsCheatRunning());
}

TEST_F(GameCheatDebugTest, AnUnknownLocationDoesNothing) {
  MakeCheat(L"nowhere");
  cheat->RunCheat();
  EXPECT_FALSE(cheat->IsCheatRunning());
  // Debug mode stays off as well, so a wrong name does not leave the game half switched over.
  EXPECT_FALSE(state->IsDebugMode());
}

} // namespace
