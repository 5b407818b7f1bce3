// Designer settings documents of locations and the object texts.
#include "DelveCore/Location/ObjectTestSupport.h"
#include "Support/LocaleDoubles.h"

#include <DelveCore/Location/LocBackground.h>
#include <DelveCore/Location/LocSearch.h>
#include <DelveCore/Location/LocVocabulary.h>
#include <DelveCore/Location/LocationSettings.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Data/Locale.h>
#include <Tessera/Data/PersistLocale.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/XmlResourceLoader.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using DelveCore::LocationSettings;
using DelveCore::LocVocabulary;
using loctest::Group;
using loctest::Level;
using tsr::RefCounterPtr;

namespace {

// Checks how designer documents reach a location's objects and how object texts are found by
// language, first with documents written by hand and then with those that locmake produces. The
// usual path is to put documents into a temporary data folder, build a host with layer objects,
// Load the LocationSettings by location name and hand the nodes out with LoadObjectSettings. A
// LocVocabulary reads the text document separately, and objects refer to it by text id. Documents
// have to be written before the object that reads them is loaded or constructed.
const std::string c_Rect = "0, 10, 0, 10";

// Points the resource loader at a temporary folder, so that each test sees just the documents it
// puts there.
class DataTest : public ::testing::Test {
protected:
  void SetUp() override {
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
    // The loader is given the parent of GameData, while Put writes below GameData.
    tsr::ResourceLoader::Instance().SetDataDirectory(temp.WPath() + L"/data");
  }
  void TearDown() override {
    tsr::ResourceLoader::Instance().SetDataDirectory(L"");
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
  }
  // Writes a document at a path relative to GameData, creating the directories in between. An
  // existing document is replaced.
  void Put(const std::string& relative, const std::string& content) const {
    const std::string path = temp.File("data/GameData/" + relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    mwtest::WriteFile(path, content);
  }

  mwtest::TempDir temp;
};

// The cases fit a number read after the first six characters, whatever these are: "Thing_17" gives
// 17 like "Object17", but "Obj17" is too short and gives 0. Reading stops at the first non-digit,
// so "Object9x" gives 9. Zero stands for no id.
TEST(LocationSettingsTest, StringToId) {
  const struct {
    const wchar_t* name;
    int id;
  } cases[] = {{L"Object17", 17}, {L"Thing_17", 17}, {L"Object", 0},   {L"Obj17", 0},
               {L"ObjectA1", 0},  {L"Object0", 0},   {L"Object9x", 9}, {L"", 0}};
  for (const auto& c : cases)
    EXPECT_EQ(c.id, LocationSettings::StringToId(c.name)) << c.name;
  EXPECT_EQ(L"Object17", LocationSettings::IdToString(17));
  EXPECT_EQ(17, LocationSettings::StringToId(LocationSettings::IdToString(17)));
}

TEST_F(DataTest, ObjectsTakeTheirNodesFromTheSettingsDocument) {
  Put("xml/locations/garden_settings.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<Settings>
  <Object17>
    <ScriptName>goldkey</ScriptName><InitiallyExisting>false</InitiallyExisting>
    <Attributes><normal-world/><ghost-world/></Attributes>
    <MultiPos><Attributes><PositionIndex>1</PositionIndex><pivot><Pivot>3, 4</Pivot></pivot></Attributes></MultiPos>
    <Remarks><Remark><RemarkId>rusty</RemarkId></Remark></Remarks>
  </Object17>
  <Object18><ClickSite>true</ClickSite></Object18>
  <CacheLocation><Cache>false</Cache></CacheLocation>
  <SONOEnvironment><Start>Garden Birds</Start></SONOEnvironment>
</Settings>)");
  // "key left" and "key right" are two positions of one object, and the first carries the id, 17.
  // Wall finds its node through id 18. The cup's id 19 has no node in the document.
  const loctest::TestHost host(Level(Group("SearchObject", "key left", 17, true, c_Rect) +
                                     Group("SearchObject", "key right", 0, true, c_Rect) +
                                     Group("Background", "wall", 18, false, c_Rect) +
                                     Group("SearchObject", "cup", 19, false, c_Rect)));
  const RefCounterPtr<LocationSettings> settings = new LocationSettings(L"garden");
  settings->Load();
  // Load reads the document and this call passes the nodes on, so the order is fixed.
  settings->LoadObjectSettings(host);

  const DelveCore::LocSearch& key = host.Get<DelveCore::LocSearch>(L"key left");
  EXPECT_EQ(L"goldkey", key.GetScriptName());
  EXPECT_FALSE(key.IsInitiallyExisting());
  // The two world entries count as one attribute each.
  EXPECT_EQ(2u, key.Attributes().GetAttributes().size());
  // PositionIndex counts from 0, so index 1 is "key right", and the pivot belongs to that position
  // and not to the whole object.
  EXPECT_EQ(tsr::PointT<float>(3, 4),
            key.MultiPosAttributes(1).GetAttribute<DelveCore::LocAttributePivot>()->GetPivot());
  EXPECT_EQ(0, key.Remarks().settings.FindRemark(L"rusty"));

  // A node without "Attributes" hides its object in both worlds; no node keeps both.
  const DelveCore::LocBackground& wall = host.Get<DelveCore::LocBackground>(L"wall");
  const DelveCore::LocSearch& cup = host.Get<DelveCore::LocSearch>(L"cup");
  EXPECT_TRUE(wall.IsClickSite());
  for (bool ghost : {false, true}) {
    EXPECT_TRUE(DelveCore::IsHiddenByAttributes(wall.Attributes(), ghost, false)) << ghost;
    EXPECT_FALSE(DelveCore::IsHiddenByAttributes(cup.Attributes(), ghost, false)) << ghost;
  }

  EXPECT_FALSE(settings->IsLocationCached());
  EXPECT_EQ(L"Garden Birds", settings->GetEnvironmentSound());
  RefCounterPtr<const tsr::SettingsNode> node;
  EXPECT_TRUE(settings->GetSettingsToRead(17, node));
  // Kept to compare with later, since the failed lookups below must not touch the pointer.
  const tsr::SettingsNode* found = node.Get();
  EXPECT_FALSE(settings->GetSettingsToRead(19, node));
  // "Object1" is the beginning of both Object17 and Object18, and still finds neither.
  EXPECT_FALSE(settings->GetSettingsToRead(L"Object1", node)) << "no prefix match";
  EXPECT_EQ(found, node.Get()) << "an absent node leaves the pointer";
}

TEST_F(DataTest, LocationWideSettingsAndTheirDefaults) {
  Put("xml/project.xml",
      "<project><Effects><GhostWorldEnvironment>Ghost Wind</GhostWorldEnvironment></Effects></project>");
  Put("xml/locations/pond_settings.xml", "<Settings><CacheLocation/></Settings>");
  Put("xml/locations/well_settings.xml",
      "<Settings><CacheLocation><Cache>true</Cache></CacheLocation></Settings>");
  // Caching is on with no document, with a CacheLocation that lacks the Cache key, and with an
  // explicit true. Turning it off takes an explicit false, as in the garden document above.
  const struct {
    const wchar_t* name;
    bool cached;
  } cases[] = {{L"nowhere", true}, {L"pond", true}, {L"well", true}};
  for (const auto& c : cases) {
    const RefCounterPtr<LocationSettings> settings = new LocationSettings(c.name);
    settings->Load();
    EXPECT_EQ(c.cached, settings->IsLocationCached()) << c.name;
    EXPECT_EQ(L"", settings->GetEnvironmentSound());
    // The ghost world's sound comes from the project document, so it is the same for all three
    // locations, even the one without settings.
    EXPECT_EQ(L"Ghost Wind", settings->GetGhostWorldEnvironmentSound());
  }

  // Without a document every object keeps what its constructor gave it.
  const loctest::TestHost host(Level(Group("SearchObject", "cup", 1, false, c_Rect)));
  const RefCounterPtr<LocationSettings> none = new LocationSettings(L"nowhere");
  none->Load();
  // With no document loaded this call leaves the objects alone. That differs from a node without
  // attributes, which would hide the object in both worlds.
  none->LoadObjectSettings(host);
  const DelveCore::LocSearch& cup = host.Get<DelveCore::LocSearch>(L"cup");
  EXPECT_TRUE(cup.IsClickSite());
  EXPECT_EQ(2u, cup.Attributes().GetAttributes().size());
}

using mwtest::TwoLanguages;

TEST_F(DataTest, ObjectTextsFollowTheLocale) {
  Put("xml/text_objects.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<text_objects>
  <ID00012><EN>Key</EN></ID00012>
  <ID00005><EN>key</EN><DE>Schl&#252;ssel</DE></ID00005>
  <ID00007><DE>Tasse</DE></ID00007>
  <Lantern><EN>Lantern</EN></Lantern>
  <ID00007><EN>Cup</EN></ID00007>
</text_objects>)");
  TwoLanguages persist;
  tsr::Locale::Instance().LoadLocale(persist);
  // The default constructor reads text_objects.xml, so the document must be in place by now.
  const RefCounterPtr<LocVocabulary> vocabulary = new LocVocabulary;
  const loctest::TestHost host(
      Level(Group("SearchObject", "key", 1, false, c_Rect) + Group("Background", "wall", 2, false, c_Rect)));
  // The object names its text through TextId in its settings. The wall gets no such id, and its
  // text below is empty.
  host.Object(L"key").Settings().LoadSettings(
      *loctest::Settings(loctest::ParseXml("<O><TextId>ID00005</TextId></O>")));

  EXPECT_EQ(L"key", vocabulary->GetText(host.Object(L"key")));
  // The same vocabulary answers in the new language without being loaded again.
  tsr::Locale::Instance().SetLanguageId("DE", false);
  EXPECT_EQ(L"Schl\u00fcssel", vocabulary->GetText(host.Object(L"key")));
  EXPECT_EQ(L"", vocabulary->GetText(host.Object(L"wall")));
  // The later occurrence of an id replaces the earlier one.
  EXPECT_EQ(L"", vocabulary->GetText(L"ID00007"));
  EXPECT_EQ(L"", vocabulary->GetText(L"ID00012")) << "no German text";
  EXPECT_EQ(L"Cup", vocabulary->GetText(L"ID00007", L"EN"));
  EXPECT_EQ(L"", vocabulary->GetText(L"ID00099", L"EN"));

  // The search ignores case, so both "Key" of ID00012 and "key" of ID00005 match. The smaller id
  // wins although it stands later in the document.
  EXPECT_EQ(L"ID00005", vocabulary->FindTextId(L"KEY", L"EN"));
  // Ignoring case also covers letters outside ASCII, here the umlaut.
  EXPECT_EQ(L"ID00005", vocabulary->FindTextId(L"schl\u00dcssel", L"DE"));
  // The German word stood in the replaced entry and can no longer be found.
  EXPECT_EQ(L"", vocabulary->FindTextId(L"Tasse", L"DE"));
  // The ids come back sorted and without duplicates, not in document order.
  EXPECT_EQ((std::vector<std::wstring>{L"ID00005", L"ID00007", L"ID00012", L"Lantern"}),
            vocabulary->EnumTextIds());

  // The highest number among the ids is 12; Lantern has no number and does not count. The next id
  // is one more, padded to five digits.
  EXPECT_EQ(12, vocabulary->GetLastIndex());
  EXPECT_EQ(L"ID00013", vocabulary->GenerateTextId());

  // A missing document gives an empty vocabulary.
  const RefCounterPtr<LocVocabulary> missing = new LocVocabulary(L"text_none", true);
  EXPECT_TRUE(missing->EnumTextIds().empty());
  EXPECT_EQ(L"ID00001", missing->GenerateTextId());
}

// The next id is normally the highest number plus one. 2147483647 is the largest signed 32-bit
// value, so there the lowest free number is used: 1, or 3 when 1 and 2 are taken. 2147483646 still
// has room for one more, and such a number simply grows past five digits.
TEST_F(DataTest, NewTextIdsNeverOverflowOrRepeatAnId) {
  struct Case {
    const char* ids;
    const wchar_t* fresh;
  } const cases[] = {
      {"<ID2147483647/>", L"ID00001"},
      {"<ID00001/><ID00002/><ID2147483647/>", L"ID00003"},
      {"<ID2147483646/>", L"ID2147483647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ids);
    Put("xml/text_objects.xml", std::string("<text_objects>") + c.ids + "</text_objects>");
    // Built anew for each case, because the document has just been rewritten.
    const RefCounterPtr<LocVocabulary> vocabulary = new LocVocabulary;
    EXPECT_EQ(c.fresh, vocabulary->GenerateTextId());
  }
}

// Runs locmake; its error text when it fails, else "".
std::string RunLocmake(const mwtest::TempDir& temp, const std::string& description) {
  const std::string file = temp.File("location.loc");
  mwtest::WriteFile(file, description);
  const std::string errors = temp.File("locmake.err");
  const int status = mwtest::RunProgram({mwtest::BuiltPath("locmake"), file, temp.File("data/GameData")},
                                        std::string(), errors);
  // The added blank keeps a failure that printed nothing from looking like success.
  return status == 0 ? std::string() : mwtest::ReadFile(errors) + " ";
}

TEST(LocmakeSettings, RefusesSettingsTheGameCannotUse) {
  // Messages are matched by a part of their text. The cover cases compare where and when both
  // objects show: a rug without the ghost mark cannot cover a cup that has it, and a rug with
  // hide-at-night cannot cover a cup without it. Settings of an object with several positions
  // belong to its first layer, so "key b" may not carry any.
  const struct {
    const char* layers;
    const char* error;
  } cases[] = {
      {"  Folder \"f\"\n    SearchObject \"cup\" text=\"Cup|Tasse\"\n",
       "line 3: an object with settings needs an id"},
      {"  Folder \"f\"\n    SearchObject \"key a\" id=1 multi\n    SearchObject \"key b\" multi ghost\n",
       "line 4: settings go on the first position of \"key\""},
      {"  Folder \"f\"\n    Drag \"3key\" id=1 script=\"key\"\n",
       "line 3: only background, search, inventory, passage, portal and animation"},
      {"  Folder \"f\"\n    SearchObject \"cup\" id=1 goto=\"hall\"\n",
       "line 3: only passages take goto= and open"},
      {"  Folder \"f\"\n    SearchObject \"cup\" id=1\n      Image \"i\" ghost\n",
       "line 4: settings belong to an object layer"},
      {"  Folder \"f\"\n    SearchObject \"cup\" id=1 cover=2\n    SearchObject \"pot\" id=2\n",
       "line 3: cover 2 is not a background"},
      {"  Folder \"f\"\n    SearchObject \"cup\" id=1 cover=2 ghost\n    Background \"rug\" id=2\n",
       "line 3: the cover must show in the worlds and times of day of its object"},
      {"  Folder \"f\"\n    Background \"rug\" id=2 hide-at-night\n    SearchObject \"cup\" id=1 cover=2\n",
       "line 4: the cover must show in the worlds"},
      {"  Folder \"f\"\n    SearchObject \"cup\" id=1\n    Background \"rug\" id=1\n",
       "line 4: id 1 is used by two objects"},
      {"  Folder \"f\"\n    SearchObject \"cup\" id=1 text=\"Cup\"\n", "line 3: text is"},
      {"  Folder \"f\"\n    SearchObject \"cup\" id=1 cover=0\n", "line 3: cover is the positive id"},
      {"  Folder \"f\"\n    SearchObject \"cup\" id=1 ghost-colour=80ff80\n",
       "line 3: ghost-colour is RRGGBBAA"},
      {"  Folder \"f\"\n    SearchObject \"cup\" id=1 cover=2 ghost-only\n    Background \"rug\" id=2 "
       "ghost\n",
       "line 3: the cover must show in the worlds"},
      {"  ParticleSample \"fx\" emitter=\"E\" at=1,2\n",
       "line 2: a particle sample needs a name, file= and at="},
      {"  Folder \"f\"\n    ParticleSample \"fx\" file=\"a.kiln\" at=1,2\n",
       "line 3: particle samples belong to the location itself"},
      {"  Folder \"f\"\n    SearchObject \"cup\" id=1 textid=ID0100\n",
       "line 3: textid is ID and five digits"},
      {"  Folder \"f\"\n    SearchObject \"cup\" id=1 textid=XX01001\n",
       "line 3: textid is ID and five digits"},
      {"  Folder \"f\"\n    SearchObject \"cup\" id=1 text=\"Cup|Tasse\" textid=ID01001\n",
       "line 3: an object takes text= or textid=, not both"},
      {"  Folder \"f\"\n    SearchObject \"cup\" textid=ID01001\n",
       "line 3: an object with settings needs an id"},
      {"  Folder \"f\"\n    Environment \"Wind\"\n",
       "line 3: the environment belongs to the location itself"},
      {"  Environment \"\"\n", "line 2: Environment \"<sound event>\" is expected"},
  };
  for (const auto& c : cases) {
    mwtest::TempDir temp;
    const std::string error = RunLocmake(temp, std::string("location 2 \"x\"\n") + c.layers);
    EXPECT_NE(std::string::npos, error.find(c.error)) << c.layers << error;
    // A refused description leaves no xml folder behind, so the description is judged before
    // output is written there.
    EXPECT_FALSE(mwtest::FileExists(temp.File("data/GameData/xml"))) << c.layers;
  }
}

// Key has two positions, and just the second lies under the rug. Its cover number 5 refers to an
// object further down, which is allowed. The text holds English and German, divided by a bar, and
// "absent" makes the key start as not existing.
const char* const c_Yard = R"(location 2 "yard"
  Folder "level"
    SearchObject "key left" id=4 rect=0,0,10,10 multi script="door key" absent ghost text="Key|Schlüssel"
    SearchObject "key right" rect=20,0,30,10 multi cover=5
    Background "rug" id=5 rect=15,0,35,10 ghost
    Background "gate" id=6 rect=40,0,50,10 click hide-at-night
)";

TEST_F(DataTest, LocmakeWritesSettingsAndTextsThatTheObjectsRead) {
  ASSERT_EQ("", RunLocmake(temp, c_Yard));
  // A second location keeps the texts of the first.
  ASSERT_EQ(
      "",
      RunLocmake(
          temp,
          "location 3 \"shed\"\n  Folder \"level\"\n    Inventory \"saw\" id=1 text=\"Saw|S\xc3\xa4ge\"\n"));
  // Running the yard again must neither add a second entry for its key nor drop the shed's text;
  // the exact list of ids at the end checks both.
  ASSERT_EQ("", RunLocmake(temp, c_Yard));
  loctest::TestHost host(loctest::LoadLayerFile(temp.File("data/GameData/xml/locations/2.xml")), L"2");
  const RefCounterPtr<LocationSettings> settings = new LocationSettings(L"2");
  settings->Load();
  // The settings go in before InitializeObjects, and the cover is then read back as a pointer to
  // the rug object instead of an id.
  settings->LoadObjectSettings(host);
  host.InitializeObjects();
  // Four layers give three objects, because the two key layers join into one.
  ASSERT_EQ(3u, host.Objects().size());
  DelveCore::LocSearch& key = host.Get<DelveCore::LocSearch>(L"key left");
  const DelveCore::LocBackground& rug = host.Get<DelveCore::LocBackground>(L"rug");
  const DelveCore::LocBackground& gate = host.Get<DelveCore::LocBackground>(L"gate");
  EXPECT_EQ(L"door key", key.GetScriptName());
  EXPECT_FALSE(key.IsInitiallyExisting());
  // The generated id joins the location number and a running number: location 2 and first text
  // give 02 and 001. The object's own id 4 plays no part, and the shed's saw gets ID03001 in the
  // same way.
  EXPECT_EQ(L"ID02001", DelveCore::GetObjectTextId(key));
  // A cover belongs to one position: the right key has the rug and the left key has none.
  EXPECT_EQ(&rug, key.GetPositionMember(1).GetCover());
  EXPECT_EQ(nullptr, key.GetPositionMember(0).GetCover());
  // The second argument asks about the ghost world and the third about night.
  EXPECT_FALSE(DelveCore::IsHiddenByAttributes(key.Attributes(), true, false));
  EXPECT_TRUE(gate.IsClickSite());
  // Hide-at-night takes effect with the night argument alone; by day the gate shows.
  EXPECT_TRUE(DelveCore::IsHiddenByAttributes(gate.Attributes(), false, true));
  EXPECT_FALSE(DelveCore::IsHiddenByAttributes(gate.Attributes(), false, false));

  const RefCounterPtr<LocVocabulary> vocabulary = new LocVocabulary;
  EXPECT_EQ((std::vector<std::wstring>{L"ID02001", L"ID03001"}), vocabulary->EnumTextIds());
  EXPECT_EQ(L"Schl\u00fcssel", vocabulary->GetText(L"ID02001", L"DE"));
  EXPECT_EQ(L"Saw", vocabulary->GetText(L"ID03001", L"EN"));
}

// A twin names its objects with its master's texts and writes none of its
// own; a location's environment is the sound the game starts there.
TEST_F(DataTest, LocmakeTakesATwinsTextIdsAndTheEnvironment) {
  // The master has to be built first, as the twin refers to a text id that this run creates.
  ASSERT_EQ("", RunLocmake(temp, c_Yard));
  ASSERT_EQ("", RunLocmake(temp, "location 3 \"yard-nop\"\n  Environment \"Wind\"\n  Folder \"all\"\n"
                                 "    SearchObject \"key left\" id=4 rect=0,0,10,10 textid=ID02001\n"));
  loctest::TestHost host(loctest::LoadLayerFile(temp.File("data/GameData/xml/locations/3.xml")), L"3");
  const RefCounterPtr<LocationSettings> settings = new LocationSettings(L"3");
  settings->Load();
  settings->LoadObjectSettings(host);
  host.InitializeObjects();
  EXPECT_EQ(L"ID02001", DelveCore::GetObjectTextId(host.Object(L"key left")));
  EXPECT_EQ(L"Wind", settings->GetEnvironmentSound());
  const RefCounterPtr<LocVocabulary> vocabulary = new LocVocabulary;
  // A text written for the twin would appear here as a second id.
  EXPECT_EQ(std::vector<std::wstring>{L"ID02001"}, vocabulary->EnumTextIds()) << "the master's text stays";
  EXPECT_EQ(L"Key", vocabulary->GetText(L"ID02001", L"EN"));
}

// Reads the built demo data instead of the temporary folder, so it checks the shipped content as
// much as the code. A change to the garden's layers or texts has to be matched here.
TEST_F(DataTest, TheDemoGardenHasItsSearchObjectsCoverAndClickSite) {
  const char* binary = std::getenv("MW_BINARY_DIR");
  tsr::ResourceLoader::Instance().SetDataDirectory(
      tsr::CharConv::AToW(std::string(binary ? binary : ".") + "/data"));
  RefCounterPtr<tsr::XmlNode> document;
  tsr::ResourceLoader::Instance().Xml().LoadXmlFile(tsr::ResourceLocator(L"xml/locations/1"), document,
                                                    false);
  loctest::TestHost host(loctest::LayerTree(document), L"1");
  const RefCounterPtr<LocationSettings> settings = new LocationSettings(L"1");
  settings->Load();
  settings->LoadObjectSettings(host);
  host.InitializeObjects();
  host.NewGame();
  // Gathered while loading and initializing, so a faulty reference in the demo data would show up
  // at this point.
  EXPECT_TRUE(host.warnings->GetWarnings().empty());

  std::vector<std::wstring> searches;
  int clickSites = 0;
  for (DelveCore::LocObject* object : host.Objects()) {
    // Search objects are sorted out first because they are click sites by default, as the cup
    // without a document shows above. Counting them would hide how many other objects are marked.
    if (dynamic_cast<DelveCore::LocSearch*>(object))
      searches.push_back(object->Design().GetReferenceName(false));
    else if (object->Settings().IsClickSite())
      ++clickSites;
  }
  // The comparison includes the order in which the host lists its objects. The lantern is an
  // inventory object and still appears, since that kind also passes the cast to LocSearch.
  EXPECT_EQ((std::vector<std::wstring>{L"moon", L"key gold", L"bird", L"cup", L"vase", L"lantern", L"coin",
                                       L"shoe"}),
            searches);
  EXPECT_EQ(1, clickSites);
  EXPECT_EQ(2u, host.Get<DelveCore::LocSearch>(L"key gold").GetMultiPositionCount());
  EXPECT_EQ(DelveCore::e_LocObjectType_Inventory, host.Object(L"lantern").GetType());

  DelveCore::LocSearch& coin = host.Get<DelveCore::LocSearch>(L"coin");
  DelveCore::LocBackground& leaves = host.Get<DelveCore::LocBackground>(L"leaves");
  // Activating the coin also activates the leaves as its cover, and the coin cannot be found until
  // that cover is removed.
  coin.ActivateForSearch();
  EXPECT_TRUE(leaves.IsCoverActive());
  EXPECT_FALSE(coin.CanBeFound());
  leaves.RemoveCover();
  EXPECT_TRUE(coin.CanBeFound());

  TwoLanguages persist;
  tsr::Locale::Instance().LoadLocale(persist);
  const RefCounterPtr<LocVocabulary> vocabulary = new LocVocabulary;
  EXPECT_EQ(L"Lantern", vocabulary->GetText(host.Object(L"lantern")));
  tsr::Locale::Instance().SetLanguageId("DE", false);
  EXPECT_EQ(L"Schl\u00fcssel", vocabulary->GetText(host.Object(L"key gold")));
}

} // namespace
