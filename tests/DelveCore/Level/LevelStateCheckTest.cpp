// A loaded location state is checked against the levels the game has.
#include "DelveCore/Location/ObjectTestSupport.h"

#include <DelveCore/Level/LevelManager.h>
#include <DelveCore/Level/LevelStateCheck.h>
#include <DelveCore/Location/LocVocabulary.h>
#include <DelveCore/Location/Location.h>

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using DelveCore::Location;
using tsr::RefCounterPtr;

// garden_1 has three sub-tasks, so its valid indexes are 0 to 2. garden_2 is a word list and has
// none, so any saved sub-task index is out of place there. The tests choose their saved numbers
// around these limits.
const char* const c_Levels = R"(<levels>
  <Location1><LocationName>garden</LocationName>
    <Level1><LevelName>garden_1</LevelName><HOTask><TaskType>wordtask</TaskType>
      <SearchTask1><SearchBlock><SearchIds>a</SearchIds></SearchBlock></SearchTask1>
      <SearchTask2><SearchBlock><SearchIds>b</SearchIds></SearchBlock></SearchTask2>
      <SearchTask3><SearchBlock><SearchIds>c</SearchIds></SearchBlock></SearchTask3>
    </HOTask></Level1>
    <Level2><LevelName>garden_2</LevelName><HOTask><TaskType>wordlist</TaskType></HOTask></Level2>
  </Location1>
</levels>)";

const char* const c_Texts = R"(<text_levels>
  <Location1><Level1><HOTask/></Level1><Level2><HOTask/></Level2></Location1>
</text_levels>)";

class LevelStateCheckTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Order matters here. The shared objects are dropped first so that none carries over from an
    // earlier test, the storage location is set before the log is enabled so that the log lands
    // where Warnings reads it, and both documents are written before the manager loads them.
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
    tsr::ApplicationDataStorage::Instance().SetCustomLocation(temp.WPath() + L"/appdata");
    tsr::DebugLog::Instance().Enable(true);
    std::filesystem::create_directories(temp.File("data/GameData/xml"));
    mwtest::WriteFile(temp.File("data/GameData/xml/levels.xml"), c_Levels);
    mwtest::WriteFile(temp.File("data/GameData/xml/text_levels.xml"), c_Texts);
    tsr::ResourceLoader::Instance().SetDataDirectory(temp.WPath() + L"/data");
    levels = new DelveCore::LevelManager(tsr::ProgressInfo::NoProgress());
  }
  void TearDown() override {
    tsr::ResourceLoader::Instance().SetDataDirectory(L"");
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
  }
  // Three top folders give a parallax master, one its twin.
  RefCounterPtr<Location> Make(const std::wstring& name, int folders = 1) {
    std::string layers;
    // Each folder holds one search object numbered i + 1. With three folders this gives level0 to
    // level2 with cup0 to cup2, numbered 1 to 3.
    for (int i = 0; i < folders; ++i)
      layers += loctest::Group(
          "Folder", "level" + std::to_string(i), 0, false, "",
          loctest::Group("SearchObject", "cup" + std::to_string(i), i + 1, false, "0, 10, 0, 10"));
    return new Location(name,
                        *loctest::LayerTree("<Location>" +
                                            loctest::Group("Folder", "root", 0, false, "", layers) +
                                            "</Location>"),
                        vocabulary);
  }
  static void Load(Location& location, const std::string& state) {
    // Puts the saved state into the location and does no checking. Tests call
    // CheckSavedLevelStates themselves afterwards, so loading and checking remain two steps.
    location.GameState().LoadGameState(*loctest::Settings(loctest::ParseXml("<Loc>" + state + "</Loc>")));
  }
  static std::string Level(const std::string& name, const std::string& tasks) {
    // The checkpoint is fixed at 3 so that a test can tell whether the rest of a level's state
    // survives when its sub-tasks are filtered. The tasks are a comma-separated list of indexes
    // counted from 0.
    return "<Level><LevelName>" + name + "</LevelName><ScriptCheckpoint>3</ScriptCheckpoint><SearchTasks>" +
           tasks + "</SearchTasks></Level>";
  }
  std::vector<std::string> Warnings() {
    // The streams are closed first so that what was logged is in the file before it is read. Lines
    // are then picked by two phrases, in log order, so a warning worded differently would not be
    // counted here.
    tsr::DebugLog::Instance().CloseStreams();
    std::vector<std::string> lines;
    std::istringstream log(mwtest::ReadFile(temp.File("appdata/ProgramLog/Current/tsr1-debug.log")));
    for (std::string line; std::getline(log, line);)
      if (line.find("dropped") != std::string::npos || line.find("kept as it was read") != std::string::npos)
        lines.push_back(line);
    return lines;
  }

  // Members are destroyed in reverse order, so the folder, declared first, outlives the level
  // manager and the vocabulary.
  mwtest::TempDir temp;
  RefCounterPtr<const DelveCore::LocVocabulary> vocabulary = new DelveCore::LocVocabulary(L"", false);
  RefCounterPtr<DelveCore::LevelManager> levels;
};

// Unknown levels are set aside as read, to be saved again; sub-tasks a known
// level does not have are dropped.
TEST_F(LevelStateCheckTest, UnknownLevelsAreKeptAsideAndUnknownSubTasksDroppedWithAWarning) {
  const RefCounterPtr<Location> garden = Make(L"garden");
  // Mixes known and unknown names: the current level is unknown, the ghost world level is known,
  // and one of the three level states belongs to the unknown level. Two of the four sub-task
  // indexes of garden_1 lie out of range.
  Load(*garden,
       "<CurrentLevel>old_level</CurrentLevel><CurrentGhostWorldLevel>garden_2</CurrentGhostWorldLevel>"
       "<LevelStates>" +
           Level("garden_1", "0,2,3,-1") + Level("garden_2", "1") + Level("old_level", "0") +
           "</LevelStates>");
  DelveCore::CheckSavedLevelStates(*garden, *levels);

  const DelveCore::LocationGameStateData& data = garden->GameState().Data();
  // Each field is judged by itself. The unknown current level moves to the kept part and leaves an
  // empty name behind, while the known ghost world level stays in place and puts nothing in the
  // kept part.
  EXPECT_EQ(L"", data.currentLevel);
  EXPECT_EQ(L"old_level", data.kept.currentLevel);
  EXPECT_EQ(L"garden_2", data.currentGhostWorldLevel);
  EXPECT_EQ(L"", data.kept.currentGhostWorldLevel);
  ASSERT_EQ(2u, data.levelStates.size());
  ASSERT_EQ(1u, data.kept.levelStates.count(L"old_level"));
  EXPECT_EQ(3, data.kept.levelStates.at(L"old_level")->GetScriptCheckpoint());
  // The state set aside keeps its checkpoint and its sub-task 0 unfiltered, as an unknown level
  // offers no list of sub-tasks to check against.
  EXPECT_EQ(std::vector<int>({0}), data.kept.levelStates.at(L"old_level")->GetSearchTasks());
  const DelveCore::LevelGameState& first = *data.levelStates.at(L"garden_1");
  // From 0, 2, 3, -1 the check drops 3, which is one past the last index, and -1. The remaining
  // indexes keep their order and the checkpoint is not touched.
  EXPECT_EQ(std::vector<int>({0, 2}), first.GetSearchTasks());
  EXPECT_EQ(3, first.GetScriptCheckpoint());
  // A word list has no sub-tasks to choose.
  EXPECT_TRUE(data.levelStates.at(L"garden_2")->GetSearchTasks().empty());

  const std::vector<std::string> warnings = Warnings();
  // Listed in the order of logging: the current level first, then the level states. The two
  // dropped indexes of garden_1 give a warning each, and the ghost world level gives none. The
  // counts must match before the loop, which indexes both arrays.
  const char* const expected[] = {"'old_level' is unknown", "sub-task 3 of level 'garden_1'",
                                  "sub-task -1 of level 'garden_1'", "sub-task 1 of level 'garden_2'",
                                  "unknown level 'old_level'"};
  ASSERT_EQ(std::size(expected), warnings.size());
  for (size_t i = 0; i < warnings.size(); ++i)
    EXPECT_NE(std::string::npos, warnings[i].find(expected[i])) << warnings[i];
}

TEST_F(LevelStateCheckTest, ATwinFindsTheLevelsOfItsMaster) {
  const RefCounterPtr<Location> garden = Make(L"garden", 3);
  ASSERT_TRUE(garden->IsWithParallax());
  const RefCounterPtr<Location> twin = Make(L"garden-nop");
  // The links are set in both directions before the state is loaded. The state is loaded and
  // checked through the twin but read back from the master, so the two must answer from the same
  // state.
  garden->SetParallaxBuddy(twin.Get());
  twin->SetParallaxBuddy(garden.Get());
  Load(*twin,
       "<CurrentLevel>garden_1</CurrentLevel><LevelStates>" + Level("garden_1", "1,2") + "</LevelStates>");
  DelveCore::CheckSavedLevelStates(*twin, *levels);
  EXPECT_EQ(L"garden_1", garden->GameState().GetCurrentLevel());
  EXPECT_EQ(std::vector<int>({1, 2}), garden->GameState().LevelState().GetSearchTasks());
  // The level document has no "garden-nop". If the twin were looked up under its own name,
  // garden_1 would be unknown and a warning would appear here.
  EXPECT_TRUE(Warnings().empty());
  // Both links are cleared while both locations still exist. The locals are destroyed in reverse
  // order, the twin first, so the master would otherwise outlive the buddy it points to.
  garden->SetParallaxBuddy(nullptr);
  twin->SetParallaxBuddy(nullptr);
}

} // namespace
