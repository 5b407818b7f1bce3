// Levels read side by side from the level and level text documents.
#include "Support/ErrorOf.h"
#include "Support/TestSupport.h"

#include <DelveCore/Level/LevelManager.h>

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using DelveCore::LevelManager;
using DelveCore::LevelScript;
using tsr::RefCounterPtr;

// An element counts as a location when its name starts with "Location" and as a level when it
// starts with "Level", whatever follows, so LocationB and LevelA are read while Locker is not. The
// name "hall" occurs twice and "intro" occurs in two locations, which the merging and search
// checks below rely on.
const char* const c_Levels = R"(<levels>
  <Location1><LocationName>hall</LocationName>
    <Level1><LevelName>intro</LevelName><LuaScript><![CDATA[Start()]]></LuaScript></Level1>
  </Location1>
  <Locker><LocationName>attic</LocationName><Level1><LevelName>x</LevelName></Level1></Locker>
  <LocationB><LocationName>garden</LocationName>
    <LevelA><LevelName>intro</LevelName><World>ghost-world</World>
      <HOTask><TaskType>wordlist</TaskType><SearchPool><SearchBlock><SearchIds>a,b</SearchIds></SearchBlock>
      </SearchPool></HOTask></LevelA>
    <LocationName2>ignored</LocationName2>
    <Level2><LevelName>garden_2</LevelName><CheatLuaScript>Pass()</CheatLuaScript></Level2>
  </LocationB>
  <Location3><LocationName>hall</LocationName><Level1><LevelName>hall_2</LevelName></Level1></Location3>
</levels>)";

// Entries pair with the level document by element name, so LocationB/LevelA must sit under the
// same path here, with a HOTask where the level has one. Locker needs no partner because it is not
// read as a location.
const char* const c_Texts = R"(<text_levels>
  <Location1><Level1/></Location1>
  <LocationB><LevelA><HOTask/></LevelA><Level2/></LocationB>
  <Location3><Level1/></Location3>
</text_levels>)";

class Progress : public tsr::ProgressIndicator {
public:
  // Keeps the values in the order they arrive, so a test can check the whole sequence and not just
  // the final figure.
  void SetProgress(float progress) override { values.push_back(progress); }
  std::vector<float> values;
};

using mwtest::ErrorOf;

class LevelManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The folder has to exist before Put writes into it. The loader is one shared instance, so its
    // directory is set for each test and set again in TearDown, before later tests could look into
    // this temporary folder.
    std::filesystem::create_directories(temp.File("data/GameData/xml"));
    tsr::ResourceLoader::Instance().SetDataDirectory(temp.WPath() + L"/data");
  }
  void TearDown() override { tsr::ResourceLoader::Instance().SetDataDirectory(L""); }
  void Put(const std::string& name, const std::string& xml) {
    mwtest::WriteFile(temp.File("data/GameData/xml/" + name + ".xml"), xml);
    // Tests write the same document names again and again. Without clearing the cache, a later
    // load could be answered from the earlier text.
    tsr::ResourceLoader::Instance().ClearCache();
  }
  RefCounterPtr<LevelManager> Load() { return new LevelManager(tsr::ProgressInfo(progress.Get(), "Levels")); }

  mwtest::TempDir temp;
  RefCounterPtr<Progress> progress = new Progress;
};

TEST_F(LevelManagerTest, LoadsLocationAndLevelEntriesByPrefix) {
  Put("levels", c_Levels);
  Put("text_levels", c_Texts);
  const RefCounterPtr<LevelManager> levels = Load();
  // The root has four children, so each one moves progress by a quarter, the skipped Locker
  // included, and a closing 1.0 follows. Quarters are exact in binary, which is why the floats can
  // be compared with plain equality.
  EXPECT_EQ(std::vector<float>({0.25f, 0.5f, 0.75f, 1.0f, 1.0f}), progress->values);

  LevelManager::Levels hall;
  levels->GetLevels(L"hall", hall);
  // Location1 and Location3 both call themselves "hall", so their levels end up in one list in
  // document order: intro, then hall_2. The size is asserted first because the next lines index
  // the list.
  ASSERT_EQ(2u, hall.size());
  EXPECT_EQ(L"intro", hall[0]->GetLevelName());
  EXPECT_EQ(L"Start()", hall[0]->GetLuaScript());
  // Level1 has neither a World nor a HOTask element: the world falls back to "normal-world" and
  // the task stays null.
  EXPECT_EQ(L"normal-world", hall[0]->GetWorld());
  EXPECT_EQ(nullptr, hall[0]->GetHOTask());
  EXPECT_EQ(L"hall_2", hall[1]->GetLevelName());

  const LevelScript* garden = levels->GetLevel(L"garden", L"intro");
  ASSERT_NE(nullptr, garden);
  EXPECT_EQ(L"ghost-world", garden->GetWorld());
  ASSERT_NE(nullptr, garden->GetHOTask());
  EXPECT_EQ(DelveCore::e_HOTaskType_WordList, garden->GetHOTask()->GetTaskType());
  EXPECT_EQ(L"Pass()", levels->GetLevel(L"garden", L"garden_2")->GetCheatLuaScript());
  EXPECT_EQ(nullptr, levels->GetLevel(L"attic", L"x"));
  // A level is looked up inside the given location: hall_2 exists, but under "hall", so asking
  // "garden" for it gives null.
  EXPECT_EQ(nullptr, levels->GetLevel(L"garden", L"hall_2"));

  // Starts from a filled list to show that an unknown location leaves the caller's vector as it
  // was and does not empty it.
  LevelManager::Levels untouched = hall;
  levels->GetLevels(L"cellar", untouched);
  EXPECT_EQ(hall, untouched);

  // The location whose name sorts first wins.
  RefCounterPtr<LevelScript> found;
  std::wstring location;
  // "intro" is in both "hall" and "garden". Hall comes first in the document, yet garden is
  // returned, and the object found is the same one that GetLevel gave.
  ASSERT_TRUE(levels->FindLevelByName(L"intro", found, &location));
  EXPECT_EQ(L"garden", location);
  EXPECT_EQ(garden, found.Get());
  // A failed search does not write to the location argument, so it still holds "garden" from the
  // search before.
  EXPECT_FALSE(levels->FindLevelByName(L"nowhere", found, &location));
  EXPECT_EQ(L"garden", location);
}

TEST_F(LevelManagerTest, WithoutTheTextDocumentThereAreNoLevels) {
  Put("levels", c_Levels);
  // A missing text document does not make the constructor throw. The manager is simply left
  // without levels, although the level document itself is complete.
  const RefCounterPtr<LevelManager> levels = Load();
  EXPECT_EQ(nullptr, levels->GetLevel(L"hall", L"intro"));
  RefCounterPtr<LevelScript> found;
  EXPECT_FALSE(levels->FindLevelByName(L"intro", found, nullptr));
}

TEST_F(LevelManagerTest, BrokenDocumentsFailAndKeepTheLevels) {
  Put("levels", c_Levels);
  Put("text_levels", c_Texts);
  const RefCounterPtr<LevelManager> levels = Load();
  // Each row breaks one thing: no location name, no level name, no matching text element, a task
  // type in the wrong case, and a drag task without a family. The last field is a fragment the
  // error text must contain, mostly the name of the missing element.
  const struct {
    std::string levels;
    std::string texts;
    const wchar_t* error;
  } cases[] = {
      {"<levels><Location1><Level1><LevelName>a</LevelName></Level1></Location1></levels>",
       "<text_levels><Location1><Level1/></Location1></text_levels>", L"LocationName"},
      {"<levels><Location1><LocationName>a</LocationName><Level1/></Location1></levels>",
       "<text_levels><Location1><Level1/></Location1></text_levels>", L"LevelName"},
      {"<levels><Location1><LocationName>a</LocationName><Level1><LevelName>a</LevelName></Level1></"
       "Location1>"
       "</levels>",
       "<text_levels><Location1/></text_levels>", L"Level1"},
      {"<levels><Location1><LocationName>a</LocationName><Level1><LevelName>a</LevelName>"
       "<HOTask><TaskType>WordList</TaskType></HOTask></Level1></Location1></levels>",
       "<text_levels><Location1><Level1><HOTask/></Level1></Location1></text_levels>",
       L"Invalid HOTask type: WordList."},
      {"<levels><Location1><LocationName>a</LocationName><Level1><LevelName>a</LevelName>"
       "<HOTask><TaskType>dragdrop</TaskType><DragDropTask1/></HOTask></Level1></Location1></levels>",
       "<text_levels><Location1><Level1><HOTask/></Level1></Location1></text_levels>", L"FamilyName"},
  };
  for (const auto& c : cases) {
    Put("levels", c.levels);
    Put("text_levels", c.texts);
    const std::wstring error = ErrorOf([&] { levels->Recreate(tsr::ProgressInfo::NoProgress()); });
    EXPECT_NE(std::wstring::npos, error.find(c.error)) << tsr::CharConv::WToA(error);
    // The broken documents name their location "a" at most, so finding hall/intro can only mean
    // that the levels of the first load are still there. The check runs after each row, since one
    // manager goes through them all.
    EXPECT_NE(nullptr, levels->GetLevel(L"hall", L"intro"));
  }
}

} // namespace
