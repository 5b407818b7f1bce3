// The location tree and the manager that loads every location in its order.
#include "DelveCore/Location/ObjectTestSupport.h"

#include <DelveCore/Level/LevelManager.h>
#include <DelveCore/Location/LocFindOperations.h>
#include <DelveCore/Location/LocVocabulary.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationManager.h>
#include <DelveCore/Location/LocationTree.h>

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>

#include <gtest/gtest.h>

namespace {

using DelveCore::Location;
using DelveCore::LocationManager;
using loctest::Group;
using tsr::RefCounterPtr;

// Keeps the reported values in the order they arrive, so a test can compare the whole sequence and
// not just the end value.
class Progress : public tsr::ProgressIndicator {
public:
  void SetProgress(float progress) override { values.push_back(progress); }
  std::vector<float> values;
};

// The children go inside this entry, after its own Name and Source. An entry passed as children is
// therefore a nested location of the tree and not a sibling.
std::string Entry(const std::string& name, const std::string& children = std::string()) {
  return "<Location><Name>" + name + "</Name><Source>" + name + ".psd</Source>" + children + "</Location>";
}

class LocationManagerTest : public ::testing::Test {
protected:
  // The data directory belongs to the one ResourceLoader of the process. TearDown empties it again
  // so that the next test does not look into this temporary folder.
  void SetUp() override {
    std::filesystem::create_directories(temp.File("data/GameData/xml/locations"));
    tsr::ResourceLoader::Instance().SetDataDirectory(temp.WPath() + L"/data");
  }
  void TearDown() override { tsr::ResourceLoader::Instance().SetDataDirectory(L""); }
  // Replaces the whole tree file. The cache is cleared because a test may write a second tree
  // under the same path, as the loop in EntriesNeedNameAndSource does, and must not get the first
  // one back.
  void Tree(const std::string& entries) {
    mwtest::WriteFile(temp.File("data/GameData/xml/locations.xml"),
                      "<Locations><StartLocation>garden</StartLocation>" + entries + "</Locations>");
    tsr::ResourceLoader::Instance().ClearCache();
  }
  // Builds a root folder with the given number of top folders and one cup in each, with extract
  // ids counted from 1: three folders hold the ids 1, 2 and 3. The cache is not cleared here, so
  // the tests write their location files before they call Tree.
  void File(const std::string& name, int folders) {
    std::string layers;
    for (int i = 0; i < folders; ++i)
      layers += Group("Folder", "level" + std::to_string(i), 0, false, "",
                      Group("SearchObject", "cup", i + 1, false, "0, 10, 0, 10"));
    mwtest::WriteFile(temp.File("data/GameData/xml/locations/" + name + ".xml"),
                      "<Location>" + Group("Folder", "root", 0, false, "", layers) + "</Location>");
  }
  // Builds a new manager, which loads everything in its constructor, so a broken tree throws out
  // of this call. The progress goes into the recorder of the fixture, and a test that loads twice
  // must clear the values in between.
  std::unique_ptr<LocationManager> Load() {
    return std::make_unique<LocationManager>(tsr::ProgressInfo(progress.Get(), "LocationManager"));
  }
  static std::vector<std::wstring> Names(const LocationManager& manager) {
    std::vector<std::wstring> names;
    for (const RefCounterPtr<Location>& location : manager.GetLocations())
      names.push_back(location->GetName());
    return names;
  }

  mwtest::TempDir temp;
  RefCounterPtr<Progress> progress = new Progress;
};

TEST_F(LocationManagerTest, LoadsInTreeOrderAndPairsTwins) {
  File("garden", 3);
  File("garden-nop", 1);
  File("hall", 3);
  // The twin is nested in its master, an unknown element stands between the entries, and attic has
  // no location file. The expected list below is parent first, then its children, then the next
  // sibling, with the unknown element skipped.
  Tree(Entry("garden", Entry("garden-nop")) + "<Other/>" + Entry("attic") + Entry("hall"));
  std::vector<std::wstring> all;
  LocationManager::GetAllLocations(all, false);
  EXPECT_EQ(std::vector<std::wstring>({L"garden", L"garden-nop", L"attic", L"hall"}), all);
  all.clear();
  // With true the names of twins are left out. Attic stays, because the names come from the tree
  // and do not depend on a location file.
  LocationManager::GetAllLocations(all, true);
  EXPECT_EQ(std::vector<std::wstring>({L"garden", L"attic", L"hall"}), all);
  // Read before any manager exists: the start location needs no loaded locations.
  EXPECT_EQ(L"garden", DelveCore::LocationTree::GetStartLocationQuick());

  // Four names in the tree make steps of 0.25, and one more 1.0 closes the load. That is why five
  // values are expected for three loaded locations.
  const auto manager = Load();
  EXPECT_EQ(std::vector<std::wstring>({L"garden", L"garden-nop", L"hall"}), Names(*manager));
  // The missing attic still advances the progress.
  EXPECT_EQ(std::vector<float>({0.25f, 0.5f, 0.75f, 1.0f, 1.0f}), progress->values);
  const RefCounterPtr<Location> garden = manager->FindLocation(L"garden");
  const RefCounterPtr<Location> twin = manager->FindLocation(L"garden-nop");
  ASSERT_TRUE(garden && twin);
  // The pair is linked in both directions, and the master is the location without the suffix,
  // whichever of the two is asked.
  EXPECT_EQ(twin.Get(), garden->GetParallaxBuddy());
  EXPECT_EQ(garden.Get(), twin->GetParallaxBuddy());
  EXPECT_EQ(garden.Get(), &DelveCore::GetMasterLocation(*twin));
  // Names are compared with their case, and a name that was not loaded gives null instead of an
  // exception.
  EXPECT_EQ(nullptr, manager->FindLocation(L"Garden").Get());
  EXPECT_EQ(nullptr, manager->FindLocation(L"attic").Get());
  EXPECT_EQ(twin.Get(), manager->FindLocationBySuffix(L"-nop").Get());
  // Of garden, garden-nop and hall just garden ends in "n", so a suffix may be any ending and not
  // just that of a twin.
  EXPECT_EQ(garden.Get(), manager->FindLocationBySuffix(L"n").Get());
  EXPECT_EQ(nullptr, manager->FindLocationBySuffix(L"cellar").Get());
}

// A twin is linked to a master that is already loaded. With the twin first in the tree both
// locations load, but neither gets a buddy, so the order of the entries matters.
TEST_F(LocationManagerTest, ATwinBeforeItsMasterIsNotPaired) {
  File("garden", 3);
  File("garden-nop", 1);
  Tree(Entry("garden-nop") + Entry("garden"));
  const auto manager = Load();
  ASSERT_EQ(2u, manager->GetLocations().size());
  for (const RefCounterPtr<Location>& location : manager->GetLocations())
    EXPECT_EQ(nullptr, location->GetParallaxBuddy());
}

TEST_F(LocationManagerTest, EmptyOrMissingTreeGivesNoLocations) {
  // The pass without a file must come first, since the tree written in the second pass stays in
  // the temporary folder.
  for (const bool written : {false, true}) {
    // Both passes report to the same recorder. Without this the second pass would see 1.0 twice.
    progress->values.clear();
    if (written)
      Tree("");
    std::unique_ptr<LocationManager> manager;
    try {
      manager = Load();
    } catch (const tsr::Exception& e) {
      // An exception is turned into a failure that shows its text. FAIL also leaves the test, so
      // the manager is not used while it is still null.
      FAIL() << tsr::CharConv::WToA(e.GetText());
    }
    EXPECT_TRUE(manager->GetLocations().empty());
    EXPECT_EQ(std::vector<float>({1.0f}), progress->values);
  }
}

// A missing Name or Source stops the load with an exception that names the child. The third case
// has a valid outer entry and a nested one with an empty Name, so nested entries are checked too
// and empty counts as missing.
TEST_F(LocationManagerTest, EntriesNeedNameAndSource) {
  File("garden", 3);
  const struct {
    std::string entry;
    const wchar_t* child;
  } cases[] = {{"<Location><Source>a.psd</Source></Location>", L"Name"},
               {"<Location><Name>garden</Name></Location>", L"Source"},
               {Entry("garden", "<Location><Name></Name><Source>b</Source></Location>"), L"Name"}};
  for (const auto& c : cases) {
    Tree(c.entry);
    try {
      Load();
      // Reached when the load did not throw. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << c.entry;
    } catch (const tsr::Exception& e) {
      EXPECT_NE(std::wstring::npos, e.GetText().find(L"Missing or invalid child: ")) << c.entry;
      EXPECT_NE(std::wstring::npos, e.GetText().find(c.child)) << tsr::CharConv::WToA(e.GetText());
    }
  }
}

// A repeated name is not an error: both entries become locations of their own, and the lookup
// returns the one that comes first in the tree.
TEST_F(LocationManagerTest, DuplicateNamesFindTheFirst) {
  File("garden", 3);
  Tree(Entry("garden") + Entry("garden"));
  const auto manager = Load();
  ASSERT_EQ(2u, manager->GetLocations().size());
  EXPECT_EQ(manager->GetLocations()[0].Get(), manager->FindLocation(L"garden").Get());
}

} // namespace

namespace {

TEST(DemoLocations, TheDemoTreeLoadsWithItsTwinAndLevels) {
  // Runs on the real demo data below the build folder, or below the working directory when the
  // variable is not set.
  const char* binary = std::getenv("MW_BINARY_DIR");
  tsr::ResourceLoader::Instance().SetDataDirectory(
      tsr::CharConv::AToW(std::string(binary ? binary : ".") + "/data"));
  {
    // The inner block ends the life of the managers and locations before the data directory is
    // emptied at the end of the test.
    LocationManager manager(tsr::ProgressInfo::NoProgress());
    ASSERT_EQ(6u, manager.GetLocations().size());
    const RefCounterPtr<Location> garden = manager.FindLocation(L"garden");
    const RefCounterPtr<Location> twin = manager.FindLocation(L"garden-nop");
    ASSERT_TRUE(garden && twin && manager.FindLocation(L"hall"));
    EXPECT_TRUE(garden->IsWithParallax());
    EXPECT_FALSE(twin->IsWithParallax());
    EXPECT_TRUE(manager.FindLocation(L"hall")->IsWithParallax());
    EXPECT_EQ(twin.Get(), garden->GetParallaxBuddy());
    EXPECT_TRUE(garden->GetWarnings().GetWarnings().empty());
    EXPECT_TRUE(twin->GetWarnings().GetWarnings().empty());

    // The cellar: one level, no twin, played at night.
    const RefCounterPtr<Location> cellar = manager.FindLocation(L"cellar");
    ASSERT_TRUE(cellar);
    EXPECT_FALSE(cellar->IsWithParallax());
    EXPECT_EQ(nullptr, cellar->GetParallaxBuddy());
    EXPECT_TRUE(cellar->GetWarnings().GetWarnings().empty());
    // Starts from the reset state, so that the night set next is the one change that the checks on
    // the objects see.
    cellar->GameState().ResetGameState();
    cellar->GameState().SetNight(true);
    EXPECT_TRUE(cellar->IsModeOn(L"night"));
    // An id that is not found gives false, just like a visible object. Both ids are therefore
    // checked by night and by day: each must be hidden once, which proves that the object exists.
    const auto hidden = [&cellar](int id) {
      DelveCore::LocFindObjectByExtractIdOperation find(id);
      cellar->ForEachObject(find);
      return find.GetObject() && find.GetObject()->State().IsHidden();
    };
    EXPECT_FALSE(hidden(7)) << "the moth shows at night";
    EXPECT_TRUE(hidden(9)) << "the lamp is out";
    cellar->GameState().SetNight(false);
    EXPECT_TRUE(hidden(7));
    EXPECT_FALSE(hidden(9));

    DelveCore::LevelManager levels(tsr::ProgressInfo::NoProgress());
    const DelveCore::LevelScript* level = levels.GetLevel(L"garden", L"garden_1");
    ASSERT_NE(nullptr, level);
    ASSERT_NE(nullptr, level->GetHOTask());
    EXPECT_EQ(DelveCore::e_HOTaskType_WordList, level->GetHOTask()->GetTaskType());
    DelveCore::SearchPool pool;
    // The cast to a reference throws if the task has no search pool, so a wrong task type fails
    // the test here.
    dynamic_cast<const DelveCore::SearchPoolBaseHOTask&>(*level->GetHOTask()).GetSearchPool(pool);
    EXPECT_EQ(6, pool.GetSearchCount());
    for (const DelveCore::SearchPool::BlockList::value_type& block : pool.Blocks()) {
      // Every object that the player may have to search needs an English text in the vocabulary,
      // or the word list would have an empty entry.
      for (const DelveCore::SearchId& id : block->Objects())
        EXPECT_FALSE(manager.GetVocabulary().GetText(id.ToString(), L"EN").empty())
            << tsr::CharConv::WToA(id.ToString());
    }
    ASSERT_NE(nullptr, levels.GetLevel(L"hall", L"hall_1"));
    EXPECT_EQ(DelveCore::e_HOTaskType_PictureList,
              levels.GetLevel(L"hall", L"hall_1")->GetHOTask()->GetTaskType());
    const DelveCore::LevelScript* ghost = levels.GetLevel(L"cellar", L"cellar_ghost");
    ASSERT_NE(nullptr, ghost);
    EXPECT_EQ(L"ghost-world", ghost->GetWorld());
  }
  // This test has no fixture whose TearDown would do it, so it empties the shared data directory
  // itself.
  tsr::ResourceLoader::Instance().SetDataDirectory(L"");
}

} // namespace
