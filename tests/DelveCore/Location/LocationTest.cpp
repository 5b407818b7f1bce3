// The location: parallax folders, names of twins, modes, the event relay and
// the saved state shared with the twin.
#include "DelveCore/Location/ObjectTestSupport.h"

#include <DelveCore/Location/LocFindOperations.h>
#include <DelveCore/Location/LocSearch.h>
#include <DelveCore/Location/LocVocabulary.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationNames.h>

#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

using DelveCore::LevelGameState;
using DelveCore::Location;
using DelveCore::LocObject;
using DelveCore::SearchId;
using loctest::Group;
using tsr::RefCounterPtr;

// One rectangle serves for all objects, since no test here looks at their position.
const char* const c_Rect = "0, 10, 0, 10";

// Makes folders level0, level1 and so on with one object each. The object in folder i is called
// "cup" plus i and has the extract id i + 1, so Folders(3) holds the ids 1, 2 and 3. The extra
// groups go into the root beside the folders, not into one of them.
std::string Folders(int count, const std::string& extra = std::string()) {
  std::string folders;
  for (int i = 0; i < count; ++i)
    folders += Group("Folder", "level" + std::to_string(i), 0, false, "",
                     Group("SearchObject", "cup" + std::to_string(i), i + 1, false, c_Rect));
  return "<Location>" + Group("Folder", "root", 0, false, "", folders + extra) + "</Location>";
}

// Turns the events of a location into short texts, so that a test can compare their kind, order
// and number. It must be removed from the location before it is destroyed.
class Recorder : public DelveCore::LocationEventSink {
public:
  explicit Recorder(std::function<void(const std::string&)> onEvent = nullptr) : m_onEvent(onEvent) {}
  void OnLocationMode(Location&, const std::pair<std::wstring, bool>& mode) override {
    Add("mode " + tsr::CharConv::WToA(mode.first) + (mode.second ? " 1" : " 0"));
  }
  void OnObjectFound(Location&, LocObject* object) override {
    Add("found " + tsr::CharConv::WToA(object->Design().GetReferenceName(true)));
  }
  void OnObjectVanished(Location&, LocObject*) override { Add("vanished"); }
  std::vector<std::string> events;

private:
  // The callback runs before the event is stored and while the location is still sending it. A
  // test can so take a copy of the log as it was when the listener was called.
  void Add(const std::string& event) {
    if (m_onEvent)
      m_onEvent(event);
    events.push_back(event);
  }
  std::function<void(const std::string&)> m_onEvent;
};

class LocationTest : public loctest::DataFolderTest {
protected:
  // Builds the location straight from the XML text, without a location file or a manager. The name
  // still matters, as it decides about the settings file and about being a twin.
  RefCounterPtr<Location> Make(const std::string& xml, const std::wstring& name = L"garden") {
    return new Location(name, *loctest::LayerTree(xml), vocabulary);
  }
  // Must come before Make for the same name, because the objects take their attributes when the
  // location is built. The cache is cleared so that an earlier answer for this path is not used
  // again.
  void PutSettings(const std::string& name, const std::string& xml) {
    mwtest::WriteFile(temp.File("data/GameData/xml/locations/" + name + "_settings.xml"), xml);
    tsr::ResourceLoader::Instance().ClearCache();
  }
  RefCounterPtr<const DelveCore::LocVocabulary> vocabulary = new DelveCore::LocVocabulary(L"", false);
};

// Parallax needs exactly three top folders, neither fewer nor more. The folders are kept in any
// case, numbered from 0 in their order, and another count gives no warning.
TEST_F(LocationTest, OnlyThreeTopFoldersGiveParallax) {
  const struct {
    int folders;
    bool parallax;
  } cases[] = {{1, false}, {2, false}, {3, true}, {4, false}};
  for (const auto& c : cases) {
    RefCounterPtr<Location> location = Make(Folders(c.folders));
    EXPECT_EQ(c.parallax, location->IsWithParallax()) << c.folders;
    ASSERT_EQ(static_cast<size_t>(c.folders), location->GetParallaxFolders().size());
    for (int i = 0; i < c.folders; ++i)
      EXPECT_EQ(i, location->GetParallaxFolders()[i]->GetFolderLayer().GetParallaxLevel());
    EXPECT_TRUE(location->GetWarnings().GetWarnings().empty());
  }
}

// When the root holds objects and no folders, the root itself takes the place of the single
// folder. The addresses are compared to show that it is the same layer and not a copy, and its
// object is still found.
TEST_F(LocationTest, WithoutTopFoldersTheRootIsTheOneFolder) {
  RefCounterPtr<Location> location = Make(
      "<Location>" + Group("Folder", "root", 0, false, "", Group("SearchObject", "cup", 1, false, c_Rect)) +
      "</Location>");
  ASSERT_EQ(1u, location->GetParallaxFolders().size());
  EXPECT_EQ(&location->GetParallaxFolders()[0]->GetFolderLayer(), &location->GetRootLayer());
  std::vector<RefCounterPtr<LocObject>> objects;
  location->GetObjects(objects);
  EXPECT_EQ(1u, objects.size());
}

// Two objects lie beside the three folders, yet there is one warning, which gives the first of
// them as its example. GetObjects returns the three cups and neither stray.
TEST_F(LocationTest, ObjectsBesideTheParallaxFoldersWarnOnceAndAreIgnored) {
  RefCounterPtr<Location> location = Make(Folders(3, Group("SearchObject", "stray", 10, false, c_Rect) +
                                                         Group("SearchObject", "stray2", 11, false, c_Rect)));
  ASSERT_EQ(1u, location->GetWarnings().GetWarnings().size());
  const std::wstring warning = location->GetWarnings().GetWarnings()[0];
  EXPECT_EQ(0u, warning.find(L"There are objects which are not in the parallax folders (e.g. "));
  EXPECT_NE(std::wstring::npos, warning.find(L"stray")) << tsr::CharConv::WToA(warning);
  // "stray" is also the beginning of "stray2", so the check above would pass for either name. This
  // one makes sure that the first object is meant.
  EXPECT_EQ(std::wstring::npos, warning.find(L"stray2"));
  std::vector<RefCounterPtr<LocObject>> objects;
  location->GetObjects(objects);
  EXPECT_EQ(3u, objects.size());
}

// A twin name has the suffix "-nop" in lower case and at least one character before it. The bare
// "-nop" is therefore an ordinary name and switches to "-nop-nop". Switching adds or removes the
// suffix, so doing it twice gives the first name back: garden-nop, garden, garden-nop.
TEST_F(LocationTest, TwinNames) {
  const struct {
    const wchar_t* name;
    bool twin;
    const wchar_t* switched;
  } cases[] = {{L"-nop", false, L"-nop-nop"},
               {L"garden-nop", true, L"garden"},
               {L"garden", false, L"garden-nop"},
               {L"x-nop", true, L"x"},
               {L"garden-NOP", false, L"garden-NOP-nop"}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.twin, DelveCore::IsNoParallaxLocationName(c.name)) << tsr::CharConv::WToA(c.name);
    EXPECT_EQ(c.switched, DelveCore::GetParallaxSwitchLocationName(c.name));
    EXPECT_EQ(c.name,
              DelveCore::GetParallaxSwitchLocationName(DelveCore::GetParallaxSwitchLocationName(c.name)));
  }
}

TEST_F(LocationTest, ModesSignalOnlyChangesAndLogFirst) {
  RefCounterPtr<Location> location = Make(Folders(3));
  std::vector<std::string> logAtEvent;
  // Copies the log during the event. Looking at it after the test steps could not show that the
  // line was written before the listeners were called.
  Recorder recorder([&](const std::string&) { logAtEvent.push_back(Log()); });
  location->AddSink(recorder);
  // A mode that was never set counts as off, so this is no change and sends nothing. It still
  // makes the mode known to GetModes.
  location->SetMode(L"night", false);
  EXPECT_TRUE(recorder.events.empty());
  std::vector<std::wstring> modes;
  location->GetModes(modes);
  EXPECT_EQ(std::vector<std::wstring>{L"night"}, modes);
  EXPECT_FALSE(location->IsModeOn(L"night"));
  location->SetMode(L"night", true);
  // The second call with the same value must not send a second event.
  location->SetMode(L"night", true);
  EXPECT_TRUE(location->IsModeOn(L"night"));
  EXPECT_FALSE(location->IsModeOn(L"ghost"));
  EXPECT_EQ(std::vector<std::string>{"mode night 1"}, recorder.events);
  ASSERT_EQ(1u, logAtEvent.size());
  EXPECT_NE(std::string::npos, logAtEvent[0].find("SIGNAL OnLocationMode: night 1"));
  // The recorder is declared after the location and so destroyed before it. The location must not
  // keep a sink that is gone.
  location->RemoveSink(recorder);
}

TEST_F(LocationTest, FoundReachesListenersOnlyInsideTheLoop) {
  RefCounterPtr<Location> location = Make(Folders(3));
  std::vector<std::string> logAtEvent;
  Recorder recorder([&](const std::string&) { logAtEvent.push_back(Log()); });
  location->AddSink(recorder);
  std::vector<RefCounterPtr<LocObject>> objects;
  location->GetObjects(objects);
  // The loop has not begun, so the find is not passed on to the listeners.
  location->OnObjectFound(*objects[0]);
  EXPECT_TRUE(recorder.events.empty());
  location->BeginLocationLoop();
  // Set so that the end of the loop has something to clear: EndLocationLoop must leave no task
  // active.
  location->GameState().SetHOTaskActive(true);
  location->OnObjectFound(*objects[1]);
  location->EndLocationLoop();
  EXPECT_FALSE(location->GameState().IsHOTaskActive());
  // After the loop the event is dropped before it is logged, so neither the recorder nor the log
  // shows it. The one recorded event is the find made inside the loop.
  location->OnObjectVanished(*objects[1]);
  ASSERT_EQ(1u, recorder.events.size());
  EXPECT_EQ(0u, recorder.events[0].find("found "));
  EXPECT_NE(std::string::npos, logAtEvent[0].find("SIGNAL OnObjectFound: "));
  EXPECT_EQ(std::string::npos, Log().find("OnObjectVanished"));
  location->RemoveSink(recorder);
}

// A master with parallax and its twin in one folder.
class TwinTest : public LocationTest {
protected:
  // The settings file comes before the locations that read it. It puts object 1 into the normal
  // world and object 2 into the ghost world, while object 3 has no entry.
  void SetUp() override {
    LocationTest::SetUp();
    PutSettings("garden", "<Settings><Object1><Attributes><normal-world/></Attributes></Object1>"
                          "<Object2><Attributes><ghost-world/></Attributes></Object2></Settings>");
    master = Make(Folders(3), L"garden");
    // The twin has its objects directly in the root and so no parallax. It repeats the ids 1 and 2
    // of the master but has no object 3.
    twin = Make("<Location>" +
                    Group("Folder", "root", 0, false, "",
                          Group("SearchObject", "cup0", 1, false, c_Rect) +
                              Group("SearchObject", "cup1", 2, false, c_Rect)) +
                    "</Location>",
                L"garden-nop");
    // No manager is at work here to pair the locations, so the test links them itself, in both
    // directions.
    master->SetParallaxBuddy(twin.Get());
    twin->SetParallaxBuddy(master.Get());
  }
  // Takes the links apart before the locations are released, so that neither points to a buddy
  // that is gone. The base class comes last, in the reverse order of SetUp.
  void TearDown() override {
    master->SetParallaxBuddy(nullptr);
    twin->SetParallaxBuddy(nullptr);
    master = nullptr;
    twin = nullptr;
    LocationTest::TearDown();
  }
  // Writes the state below a new root that carries the node name of the location. The result can
  // be changed by a test and given to Load.
  RefCounterPtr<tsr::XmlNode> Save(const Location& location) {
    RefCounterPtr<tsr::XmlNode> root;
    tsr::XmlFactory::CreateNewRoot(location.GetXmlNodeName(), root);
    location.GameState().SaveGameState(*root);
    return root;
  }
  // Passes on the exception of a broken state, which ALevelWithoutNameFailsAndKeepsTheState relies
  // on.
  void Load(Location& location, const RefCounterPtr<tsr::XmlNode>& root) {
    location.GameState().LoadGameState(*loctest::Settings(root));
  }
  // Goes through a file, so that two saved states can be compared as whole texts, including values
  // that no test asks for by name.
  std::string Text(const tsr::XmlNode& node) {
    const std::string path = temp.File("state.xml");
    tsr::XmlFactory::SaveToFile(std::wstring(path.begin(), path.end()), node);
    return mwtest::ReadFile(path);
  }
  // The id must exist in this location, because the result of the search is used without a check.
  LocObject& Object(const Location& location, int extractId) {
    DelveCore::LocFindObjectByExtractIdOperation find(extractId);
    location.ForEachObject(find);
    return *find.GetObject();
  }

  RefCounterPtr<Location> master;
  RefCounterPtr<Location> twin;
};

TEST_F(TwinTest, TwinAndMasterShareTheSceneValues) {
  EXPECT_EQ(master.Get(), &DelveCore::GetMasterLocation(*twin));
  EXPECT_EQ(master.Get(), &DelveCore::GetMasterLocation(*master));
  // The values are set partly through the twin and partly through the master, and the loop below
  // reads all of them from both. This shows that the two share one set of scene values.
  twin->GameState().SetNight(true);
  master->GameState().SetDark(true);
  twin->GameState().SetCurrentLevel(false, L"garden_1");
  // The first argument chooses the world. The ghost level is stored beside garden_1 and does not
  // replace it, as the location is still in the normal world.
  master->GameState().SetCurrentLevel(true, L"garden_ghost");
  // Blocks every exit but the one to hall, which is given as the exception.
  twin->GameState().SetLocationExitBlock(true, L"not yet", L"hall");
  for (Location* location : {master.Get(), twin.Get()}) {
    const DelveCore::LocationGameState& state = location->GameState();
    EXPECT_TRUE(state.IsNight());
    EXPECT_TRUE(state.IsDark());
    EXPECT_EQ(L"garden_1", state.GetCurrentLevel());
    EXPECT_TRUE(state.IsLocationExitBlocked(L"attic"));
    EXPECT_FALSE(state.IsLocationExitBlocked(L"hall"));
    EXPECT_EQ(L"not yet", state.GetExitBlockedRemark());
  }
  // Modes follow the location that was asked.
  EXPECT_TRUE(twin->IsModeOn(L"night"));
  // Night was set through the twin, so the flag is shared but the mode was switched on in the twin
  // alone.
  EXPECT_FALSE(master->IsModeOn(L"night"));
  // Changing the world through the master changes which of the two stored levels is current, for
  // the twin as well. Going back brings garden_1 back without setting it again.
  master->GameState().SetGhostWorld(true);
  EXPECT_EQ(L"garden_ghost", twin->GameState().GetCurrentLevel());
  master->GameState().SetGhostWorld(false);
  EXPECT_EQ(L"garden_1", twin->GameState().GetCurrentLevel());
}

TEST_F(TwinTest, SaveLoadAndResetRoundTrip) {
  DelveCore::LocationGameState& state = master->GameState();
  state.SetCurrentLevel(false, L"garden_1");
  state.LevelState().SetScriptCheckpoint(3);
  // One id of each kind: a number is saved with a leading "~" and a text id as it is, which gives
  // "~12,ID00003".
  state.LevelState().SetSearchObjects({SearchId(12), SearchId(L"ID00003")});
  state.LevelState().SetSearchTasks({1, 3});
  state.LevelState().AddSearchTaskTime(2.5f);
  state.SetNight(true);
  state.SetLocationExitBlock(true, L"wait", std::wstring());
  Object(*master, 1).State().SetObjectFound(true);
  const RefCounterPtr<tsr::XmlNode> saved = Save(*master);
  EXPECT_EQ(L"~12,ID00003", saved->GetString(L"LevelStates/Level/SearchObjects", L""));
  EXPECT_EQ(L"1,3", saved->GetString(L"LevelStates/Level/SearchTasks", L""));
  // The block was set with an empty exception, and an empty one is not written at all. The default
  // comes back to show that the node is absent.
  EXPECT_EQ(L"absent", saved->GetString(L"ExitBlockedException", L"absent"));

  // Clears the state before loading, so that the checks after the load cannot pass on values left
  // over from above.
  state.ResetGameState();
  EXPECT_FALSE(state.IsNight());
  EXPECT_FALSE(Object(*master, 1).State().IsObjectFound());
  EXPECT_EQ(0, state.LevelState().GetScriptCheckpoint());

  Load(*master, saved);
  EXPECT_TRUE(state.IsNight());
  // Loading restores the mode as well as the flag, so whoever asks for the mode sees night again.
  EXPECT_TRUE(master->IsModeOn(L"night"));
  EXPECT_TRUE(Object(*master, 1).State().IsObjectFound());
  EXPECT_EQ(L"garden_1", state.GetCurrentLevel());
  const LevelGameState& level = state.LevelState();
  EXPECT_EQ(3, level.GetScriptCheckpoint());
  EXPECT_EQ(2.5f, level.GetSearchTaskTime());
  EXPECT_EQ(std::vector<int>({1, 3}), level.GetSearchTasks());
  EXPECT_EQ(L"wait", state.GetExitBlockedRemark());
  // Saving the loaded state must give the same text as the first save. This also covers values
  // that are not checked one by one here.
  EXPECT_EQ(Text(*saved), Text(*Save(*master)));

  // The twin takes the object states by extract id.
  master->GameState().SyncGameState();
  // Found was set on object 1 of the master alone. After the sync the twin has it for its own
  // object with the id 1, and object 2 stays as it was.
  EXPECT_TRUE(Object(*twin, 1).State().IsObjectFound());
  EXPECT_FALSE(Object(*twin, 2).State().IsObjectFound());
}

// A reset of the master clears the shared dark flag, so the twin is no longer dark either. The
// mode and the extra sound go with it.
TEST_F(TwinTest, ANewGameClearsTheDarkFlag) {
  master->GameState().SetDark(true);
  master->GameState().SetExtraEnvironmentSound(L"wind");
  master->GameState().ResetGameState();
  EXPECT_FALSE(twin->GameState().IsDark());
  EXPECT_FALSE(master->IsModeOn(L"dark"));
  EXPECT_EQ(L"", master->GameState().GetExtraEnvironmentSound());
}

// Reading skips an unknown element, allows a space after the comma and drops a task that is not a
// number: "1,x,3" gives 1 and 3. Saving again writes the ids without the space.
TEST_F(TwinTest, SavedListsReadLeniently) {
  const RefCounterPtr<tsr::XmlNode> root =
      loctest::ParseXml("<Loc_garden><CurrentLevel>garden_1</CurrentLevel><LevelStates><Other/><Level>"
                        "<LevelName>garden_1</LevelName><SearchObjects>~12, ID00003</SearchObjects>"
                        "<SearchTasks>1,x,3</SearchTasks></Level></LevelStates></Loc_garden>");
  Load(*master, root);
  const LevelGameState& level = master->GameState().LevelState();
  ASSERT_EQ(2u, level.GetSearchObjects().size());
  int id = 0;
  std::wstring text;
  EXPECT_TRUE(level.GetSearchObjects()[0].GetExtractId(id));
  EXPECT_EQ(12, id);
  EXPECT_TRUE(level.GetSearchObjects()[1].GetTextId(text));
  EXPECT_EQ(L"ID00003", text);
  EXPECT_EQ(std::vector<int>({1, 3}), level.GetSearchTasks());
  EXPECT_EQ(L"~12,ID00003", Save(*master)->GetString(L"LevelStates/Level/SearchObjects", L""));
  EXPECT_EQ(std::string::npos, Log().find("unknown object"));

  // Object99 does not exist in the location. Its state is dropped with a line in the log that
  // names it, and the load goes on instead of throwing.
  Load(*master, loctest::ParseXml("<Loc_garden><Objects><Object1/><Object99/></Objects></Loc_garden>"));
  EXPECT_NE(std::string::npos,
            Log().find("Location 'garden': saved state of unknown object 'Object99' dropped."));
}

// The new current level stands in front of the broken entry in the XML. It must still not be taken
// over: a load that fails leaves the old level and the night flag as they were.
TEST_F(TwinTest, ALevelWithoutNameFailsAndKeepsTheState) {
  master->GameState().SetCurrentLevel(false, L"garden_1");
  master->GameState().SetNight(true);
  const RefCounterPtr<tsr::XmlNode> root =
      loctest::ParseXml("<Loc_garden><CurrentLevel>other</"
                        "CurrentLevel><LevelStates><Level><ScriptCheckpoint>2</ScriptCheckpoint>"
                        "</Level></LevelStates></Loc_garden>");
  EXPECT_THROW(Load(*master, root), tsr::Exception);
  EXPECT_EQ(L"garden_1", master->GameState().GetCurrentLevel());
  EXPECT_TRUE(master->GameState().IsNight());
}

// The saved Hidden of object 1 is forced to false, yet after the load the object is hidden,
// because it belongs to the normal world and the ghost world is on. Object 2 belongs to the ghost
// world and shows.
TEST_F(TwinTest, ASaveInTheGhostWorldHidesNormalObjects) {
  master->GameState().SetGhostWorld(true);
  RefCounterPtr<tsr::XmlNode> saved = Save(*master);
  // Saved as not hidden; the world decides.
  saved->SetString(L"Objects/Object1/Hidden", L"false", false);
  // The reset leads back to the normal world, where object 1 is visible. The hiding seen after the
  // load therefore comes from the load.
  master->GameState().ResetGameState();
  EXPECT_FALSE(Object(*master, 1).State().IsHidden());
  Load(*master, saved);
  EXPECT_TRUE(Object(*master, 1).State().IsHidden());
  EXPECT_FALSE(Object(*master, 2).State().IsHidden());
  EXPECT_TRUE(master->IsModeOn(L"ghost"));
}

} // namespace

namespace {

class RenderProgress : public tsr::ProgressIndicator {
public:
  void SetProgress(float progress) override { values.push_back(progress); }
  std::vector<float> values;
};

TEST(LocationRendering, ObjectsGetTheScreenUntilItIsReset) {
  mwtest::TempDir temp;
  loctest::ScreenFixture fixture(temp);
  {
    // The inner block lets go of the location and its objects before the fixture with the screen
    // is destroyed.
    RefCounterPtr<const DelveCore::LocVocabulary> vocabulary = new DelveCore::LocVocabulary(L"", false);
    RefCounterPtr<Location> location = new Location(L"garden", *loctest::LayerTree(Folders(3)), vocabulary);
    RefCounterPtr<RenderProgress> progress = new RenderProgress;
    location->InitializeRendering(*fixture.screen, tsr::ProgressInfo(progress.Get(), "Location"));
    EXPECT_EQ(fixture.screen.Get(), location->GetScreen());
    std::vector<RefCounterPtr<LocObject>> objects;
    location->GetObjects(objects);
    ASSERT_EQ(3u, objects.size());
    for (const RefCounterPtr<LocObject>& object : objects)
      EXPECT_EQ(fixture.screen.Get(), object->GetScreen());
    ASSERT_FALSE(progress->values.empty());
    EXPECT_EQ(1.0f, progress->values.back());
    // The last value before the end is 0.95, so the objects share the range up to there and the
    // final step closes it with 1.0.
    EXPECT_NEAR(0.95f, progress->values[progress->values.size() - 2], 1e-6);
    // The list still holds the same objects, so it can show that the reset took the screen from
    // each of them and not just from the location.
    location->ResetRendering();
    EXPECT_EQ(nullptr, location->GetScreen());
    for (const RefCounterPtr<LocObject>& object : objects)
      EXPECT_EQ(nullptr, object->GetScreen());
  }
}

} // namespace
