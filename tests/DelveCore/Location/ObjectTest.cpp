// Location objects built from layer trees, reporting to a recording sink.
#include "DelveCore/Location/ObjectTestSupport.h"

#include <DelveCore/Location/LocBackground.h>
#include <DelveCore/Location/LocFindOperations.h>
#include <DelveCore/Location/LocImage.h>
#include <DelveCore/Location/LocObjectMultiPosInfo.h>
#include <DelveCore/Location/LocSearch.h>
#include <DelveCore/Location/LocationSettings.h>
#include <DelveCore/Location/SearchId.h>

#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Data/ImageResourceLoader.h>
#include <Tessera/Imaging/Image.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Nucleus/GameRandom.h>

#include <gtest/gtest.h>

#include <algorithm>

using DelveCore::LocBackground;
using DelveCore::LocInventory;
using DelveCore::LocObject;
using DelveCore::LocSearch;
using loctest::Group;
using loctest::Level;
using loctest::TestHost;
using tsr::RefCounterPtr;

namespace {

// Group takes its rectangle as left, right, top, bottom, not as corner points: "200, 240, 50, 90"
// further down comes back as the rectangle from (200, 50) to (240, 90). This one is the square
// from (0, 0) to (10, 10), for tests in which the place does not matter.
const std::string c_Rect = "0, 10, 0, 10";

// Converts wide text to narrow text, so that the text of an exception can be compared with a plain
// string literal.
std::string Wide(const std::wstring& text) {
  return tsr::CharConv::WToA(text);
}

// The object's designer settings from an "Object" node.
void LoadSettings(LocObject& object, const std::string& xml) {
  // Loading replaces the settings read before it: a bare "Object1" node also drops a pivot loaded
  // earlier. The name of the root element is not matched with the object here, because the node is
  // handed over directly.
  object.Settings().LoadSettings(*loctest::Settings(loctest::ParseXml(xml)));
}

// The root is called "Object1" whatever the object's id is. Two objects can therefore be compared
// by their saved trees, and a tree saved from one can be loaded into another.
RefCounterPtr<tsr::XmlNode> SaveState(const LocObject& object) {
  RefCounterPtr<tsr::XmlNode> root;
  tsr::XmlFactory::CreateNewRoot(L"Object1", root);
  object.State().SaveGameState(*root);
  return root;
}

// Element names and texts, depth first.
std::wstring Flatten(const tsr::XmlNode& node) {
  // The result nests names in braces, so a node "a" with a child "b" holding 1 gives a{b{1}}. Text
  // is taken from nodes without children; a node with children adds just its name and their
  // results. XML attributes are not part of it, so a difference there would go unnoticed.
  std::wstring text = node.GetName() + L"{";
  RefCounterPtr<tsr::XmlNode> child = node.GetFirstChild();
  if (!child)
    text += node.GetString();
  for (; child; child = child->GetNextSibling())
    text += Flatten(*child);
  return text + L"}";
}

// Loads a hand-written state, for values that saving an object would not produce, such as a
// position out of range or a word in place of a number.
void LoadState(LocObject& object, const std::string& xml) {
  object.State().LoadGameState(*loctest::Settings(loctest::ParseXml(xml)));
}

// Locmake writes the layer file and LocFolder turns it into objects, so the test covers both ends
// of the format. Of the eleven layers directly in "level" ten become objects: the loose image
// counts as a search object, both kinds of passage share one type, and the mask is left out. The
// image "wings" belongs to its animation and makes no object of its own.
TEST(LocObjectTest, ObjectsAreMadePerLayerTypeFromALocmakeFixture) {
  mwtest::TempDir temp;
  loctest::MakeLocation(temp, R"(location 7 "made"
  Folder "level"
    Background "wall" id=1 rect=0,0,100,100
    SearchObject "cup" id=2 rect=10,10,20,20
    Inventory "lamp" id=3 rect=30,30,40,40
    Image "loose" rect=50,50,60,60
    Animation "bird" id=4 rect=0,0,10,10
      Image "wings" rect=0,0,10,10 colour=000000
    Drag "3key" id=5 rect=0,0,10,10
    Drop "3lock" id=6 rect=0,0,10,10
    LocationPassage "gate" id=7 rect=0,0,10,10
    SubLocationPassage "door" id=8 rect=0,0,10,10
    GhostPortal "portal" id=9 rect=0,0,10,10
    Mask "stray" rect=0,0,10,10
)",
                        temp.File("data"));
  // The output file is named after the location number in the description, here 7.
  const RefCounterPtr<DelveCore::LocLayer> root =
      loctest::LoadLayerFile(temp.File("data/xml/locations/7.xml"));
  const RefCounterPtr<DelveCore::LocWarningList> warnings = new DelveCore::LocWarningList;
  const RefCounterPtr<DelveCore::LocFolder> folder = new DelveCore::LocFolder(*root, warnings.Get());
  // Stops the test before the index 0 below could read from an empty list.
  ASSERT_EQ(1u, folder->GetFolders().size());
  const DelveCore::LocFolder::Objects& objects = folder->GetFolders()[0]->GetObjects();
  struct Made {
    const wchar_t* name;
    DelveCore::e_LocObjectType type;
    const wchar_t* typeName;
  } made[] = {{L"wall", DelveCore::e_LocObjectType_Background, L"background"},
              {L"cup", DelveCore::e_LocObjectType_Search, L"search"},
              {L"lamp", DelveCore::e_LocObjectType_Inventory, L"inventory"},
              {L"loose", DelveCore::e_LocObjectType_Search, L"search"},
              {L"bird", DelveCore::e_LocObjectType_Animation, L"animation"},
              {L"3key", DelveCore::e_LocObjectType_Drag, L"drag"},
              {L"3lock", DelveCore::e_LocObjectType_Drop, L"drop"},
              {L"gate", DelveCore::e_LocObjectType_Passage, L"passage"},
              {L"door", DelveCore::e_LocObjectType_Passage, L"passage"},
              {L"portal", DelveCore::e_LocObjectType_Portal, L"portal"}};
  // The loop below indexes the table with the object's position, so a differing count must end the
  // test here. The table therefore has to keep the order of the layers in the description.
  ASSERT_EQ(10u, objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) {
    EXPECT_EQ(made[i].name, objects[i]->Design().GetReferenceName(false));
    EXPECT_EQ(made[i].type, objects[i]->GetType()) << i;
    EXPECT_EQ(made[i].typeName, objects[i]->Design().GetTypeName());
  }
  // The whole list is compared, so this also shows that none of the other layers, "wings"
  // included, caused a warning.
  EXPECT_EQ((std::vector<std::wstring>{L"level/stray: Layer is ignored."}), warnings->GetWarnings());

  struct NotAnObject {
    const wchar_t* path;
    const char* message;
  } refused[] = {{L"level/stray", "Not a location object layer: level/stray, type: 9."},
                 {L"level", "Not a location object layer: level, type: 0."}};
  // Called directly, CreateObject throws for a layer that cannot be an object, while LocFolder
  // passed over the same mask with a warning. A folder is refused in the same way.
  for (const NotAnObject& c : refused) {
    RefCounterPtr<LocObject> object;
    try {
      LocObject::CreateObject(*root->GetChild(c.path), warnings.Get(), object);
      ADD_FAILURE() << "no exception for " << c.message;
    } catch (const tsr::Exception& e) {
      EXPECT_EQ(c.message, Wide(e.GetText()));
    }
    // The output pointer must still be empty after the throw, so a caller that catches the
    // exception holds no half-made object.
    EXPECT_EQ(nullptr, object.Get());
  }
}

TEST(LocObjectTest, MarkedPartnersMakeOneObjectWithTwoPositions) {
  tsr::GameRandom::Seed(3);
  // The later partner joins even from another sub-folder.
  const TestHost both(Level(
      Group("SearchObject", "key left", 4, true, c_Rect) +
      Group("Folder", "shed", 0, false, "", Group("SearchObject", "key right", 0, true, "20, 30, 20, 30"))));
  // Partners need the mark, the same layer type and the same first word in their names. The fourth
  // argument of Group sets the mark, and the first layer gives the object its reference name and
  // its id.
  ASSERT_EQ(1u, both.Objects().size());
  LocSearch& key = both.Get<LocSearch>(L"key left");
  EXPECT_EQ(2u, key.GetMultiPositionCount());
  EXPECT_EQ(L"key right", key.GetMultiPositionLayer(1)->GetName(false));
  // The script name is the word the partners share. Scripts can use that word or "~" followed by
  // the extract id, but not the full layer name of one position.
  EXPECT_EQ(L"key", key.GetScriptName());
  EXPECT_TRUE(DelveCore::IsObjectScriptId(key, L"key"));
  EXPECT_TRUE(DelveCore::IsObjectScriptId(key, L"~4"));
  EXPECT_FALSE(DelveCore::IsObjectScriptId(key, L"key left"));
  EXPECT_EQ(4, key.GetExtractId());
  EXPECT_EQ(L"key left", key.GetReferenceName(false));

  const TestHost one(Level(Group("SearchObject", "key left", 4, true, c_Rect) +
                           Group("SearchObject", "key right", 5, false, c_Rect)));
  // The mark on "key left" is not enough by itself: its unmarked neighbour stays a separate
  // object, and both end up with a single position.
  ASSERT_EQ(2u, one.Objects().size());
  EXPECT_EQ(1u, one.Get<LocSearch>(L"key left").GetMultiPositionCount());
  EXPECT_EQ(1u, one.Get<LocSearch>(L"key right").GetMultiPositionCount());

  // Another type or group word stays apart.
  const TestHost apart(Level(Group("SearchObject", "key left", 4, true, c_Rect) +
                             Group("Inventory", "key right", 5, true, c_Rect) +
                             Group("SearchObject", "keys", 6, true, c_Rect)));
  // "keys" begins with the same letters as "key" but is another word, so the group word is
  // compared as a whole.
  EXPECT_EQ(3u, apart.Objects().size());
}

// One search object with three positions, whose rectangles differ so that a test can tell from a
// pivot or a rectangle which position answered.
class MultiPosTest : public ::testing::Test {
protected:
  MultiPosTest()
      : host(Level(Group("SearchObject", "cup a", 1, true, "0, 10, 0, 10") +
                   Group("SearchObject", "cup b", 0, true, "100, 120, 0, 10") +
                   Group("SearchObject", "cup c", 0, true, "200, 240, 50, 90"))),
        cup(host.Get<LocSearch>(L"cup a")) {}

  // One flag per position, in index order. While the object is shown, exactly the selected
  // position should be true.
  std::vector<bool> Visible() const {
    std::vector<bool> visible;
    for (unsigned long i = 0; i < cup.GetMultiPositionCount(); ++i)
      visible.push_back(cup.GetPositionMember(i).IsVisible());
    return visible;
  }

  // The host must be declared before the reference, because members are initialised in this order
  // and the cup is looked up in the finished host.
  TestHost host;
  LocSearch& cup;
};

TEST_F(MultiPosTest, SelectionFallsBackToTheFirstPosition) {
  // A position is shown only while the object exists, so existence is set before the flags are
  // checked.
  cup.SetExisting(true);
  cup.SelectMultiPosition(2);
  EXPECT_EQ((std::vector<bool>{false, false, true}), Visible());
  // The valid indexes are 0 to 2. An index past them selects position 0 instead of keeping
  // position 2, which was selected before.
  cup.SelectMultiPosition(5);
  EXPECT_EQ(0u, cup.GetSelectedMultiPosition());
  EXPECT_EQ((std::vector<bool>{true, false, false}), Visible());

  // Numbers outside 0 to 2 fall back to position 0, as in a direct selection. Text that is no
  // number, "x", leaves the current selection alone. The loop selects position 2 before each load
  // so that these two results can be told apart.
  struct Saved {
    const char* value;
    unsigned long selected;
  } saved[] = {{"1", 1}, {"3", 0}, {"99", 0}, {"-1", 0}, {"x", 2}};
  for (const Saved& c : saved) {
    cup.SelectMultiPosition(2);
    LoadState(cup, std::string("<Object1><Existing>true</Existing><SelectedMultiPosition>") + c.value +
                       "</SelectedMultiPosition></Object1>");
    EXPECT_EQ(c.selected, cup.GetSelectedMultiPosition()) << c.value;
  }

  cup.SelectMultiPosition(1);
  cup.SetHidden(true);
  EXPECT_EQ((std::vector<bool>{false, false, false}), Visible());
  cup.SetHidden(false);
  cup.SetExisting(false);
  EXPECT_EQ((std::vector<bool>{false, false, false}), Visible());
  // This call overrides the rules above: the object does not exist at this point, and still all
  // three positions are shown.
  cup.SetAllPositionsVisible();
  EXPECT_EQ((std::vector<bool>{true, true, true}), Visible());
}

// A changed number or order of random draws at the start of a game breaks this test, since the
// expected positions depend on the cup getting the first number after the seed.
TEST_F(MultiPosTest, ANewGameDrawsThePositionFromTheSeededSource) {
  // Golden values of the game's generator: the draw is Rand() % 3.
  const struct {
    uint32_t seed;
    unsigned long selected;
  } golden[] = {{1, 0}, {3, 2}, {7, 1}, {9, 2}};
  for (const auto& g : golden) {
    tsr::GameRandom::Seed(g.seed);
    host.NewGame();
    EXPECT_EQ(g.selected, cup.GetSelectedMultiPosition()) << g.seed;
    // Seeding again restarts the sequence, so this reads the same first number that the new game
    // used. If the table fails but this line holds, the object draws differently; if both fail,
    // the generator itself has changed.
    tsr::GameRandom::Seed(g.seed);
    EXPECT_EQ(g.selected, static_cast<unsigned long>(tsr::GameRandom::Rand()) % 3) << g.seed;
  }
  // One position draws too, and always gets position 0.
  const TestHost single(Level(Group("SearchObject", "vase", 1, true, c_Rect)));
  // From seed 1 the first number leaves 0 when divided by 3, as the table above shows, and the
  // second leaves 2. The final check expects 2, so it would see 0 if the reset had not drawn.
  tsr::GameRandom::Seed(1);
  single.Objects()[0]->State().ResetGameState();
  EXPECT_EQ(0u, dynamic_cast<LocSearch&>(*single.Objects()[0]).GetSelectedMultiPosition());
  EXPECT_EQ(2, tsr::GameRandom::Rand() % 3) << "the single position drew once";
}

TEST_F(MultiPosTest, PositionAttributesAndPivots) {
  // Of the three position entries just index 2 exists on the cup. The entries for 7 and -1 are
  // dropped without an error, while an index that is absent or no number throws, as the end of
  // this test shows.
  LoadSettings(cup, R"(<Object1>
    <Attributes><normal-world/><pivot><Pivot>5, 6</Pivot></pivot></Attributes>
    <MultiPos>
      <Attributes><PositionIndex>2</PositionIndex><pivot><Pivot>1, 2</Pivot></pivot></Attributes>
      <Attributes><PositionIndex>7</PositionIndex><ghost-world/></Attributes>
      <Attributes><PositionIndex>-1</PositionIndex><ghost-world/></Attributes>
    </MultiPos></Object1>)");
  // The info object reads the cup anew on each question. It is made once here and still follows
  // the selection and the settings that change below.
  const DelveCore::LocObjectMultiPosInfo info(cup);
  EXPECT_TRUE(cup.MultiPosAttributes(0).IsEmpty());
  EXPECT_TRUE(cup.MultiPosAttributes(1).IsEmpty());
  // The pivot is the one attribute counted; "PositionIndex" names the position and is not an
  // attribute itself.
  EXPECT_EQ(1u, cup.MultiPosAttributes(2).GetAttributes().size());
  // The index -1 asks for the object as a whole, which answers with its own pivot and not with
  // that of a position.
  EXPECT_EQ(tsr::PointT<float>(5, 6), info.GetPivot(-1));
  EXPECT_EQ(tsr::PointT<float>(1, 2), info.GetPivot(2));
  // Position 1 has no pivot of its own and does not borrow the object's (5, 6). It gives the
  // centre of its rectangle: x is (100 + 120) / 2 = 110 and y is (0 + 10) / 2 = 5.
  EXPECT_EQ(tsr::PointT<float>(110, 5), info.GetPivot(1));
  cup.SelectMultiPosition(2);
  // The pivot of the selected position goes before the pivot of the object.
  EXPECT_EQ(tsr::PointT<float>(1, 2), cup.GetPivot());
  EXPECT_EQ(2, info.GetSelectedMultiPosition());
  EXPECT_EQ(tsr::RectT<float>(200, 50, 240, 90), info.GetPosition(2));

  // Without its own pivot the object aims at the centre of its current position.
  LoadSettings(cup, "<Object1/>");
  // Position 2 is still selected, so the centre is (200 + 240) / 2 = 220 and (50 + 90) / 2 = 70.
  // The position's former pivot (1, 2) went with the old settings.
  EXPECT_EQ(tsr::PointT<float>(220, 70), info.GetPivot(-1));

  // "PositionIndex" is required.
  for (const char* broken : {"<Attributes><ghost-world/></Attributes>",
                             "<Attributes><PositionIndex>two</PositionIndex></Attributes>"}) {
    EXPECT_THROW(LoadSettings(cup, std::string("<Object1><MultiPos>") + broken + "</MultiPos></Object1>"),
                 tsr::Exception)
        << broken;
  }
}

// An object without any settings node and an object with an incomplete node behave differently.
// The first gets generous defaults; in the second, a missing "Attributes" or "ClickSite" element
// counts as none.
TEST(LocObjectSettingsTest, DesignerSettingsAndDefaults) {
  const TestHost host(Level(Group("SearchObject", "key left", 17, true, c_Rect) +
                            Group("SearchObject", "key right", 0, true, c_Rect) +
                            Group("Background", "wall", 18, false, c_Rect)));
  LocSearch& key = host.Get<LocSearch>(L"key left");
  LocBackground& wall = host.Get<LocBackground>(L"wall");
  // Without a settings node: both worlds, existing, a search object is a click site.
  for (LocObject* object : host.Objects()) {
    EXPECT_FALSE(DelveCore::IsHiddenByAttributes(object->Settings().Attributes(), false, false));
    EXPECT_FALSE(DelveCore::IsHiddenByAttributes(object->Settings().Attributes(), true, true));
    EXPECT_TRUE(object->Settings().IsInitiallyExisting());
  }
  EXPECT_TRUE(key.IsClickSite());
  EXPECT_FALSE(wall.IsClickSite());

  LoadSettings(key, R"(<Object17>
    <ScriptName>golden key</ScriptName><InitiallyExisting>false</InitiallyExisting>
    <TextId>ID00003</TextId><ThumbnailImage>gfx/key</ThumbnailImage>
    <Attributes><ghost-world/></Attributes>
    <MultiPos><Attributes><PositionIndex>1</PositionIndex><hidden-beneath><CoverExtractId>18</CoverExtractId></hidden-beneath></Attributes></MultiPos>
    <Remarks><Remark><RemarkId>shiny</RemarkId></Remark><Remark><RemarkId>old</RemarkId><Disabled>true</Disabled></Remark></Remarks>
  </Object17>)");
  EXPECT_EQ(L"golden key", key.GetScriptName());
  EXPECT_FALSE(key.IsInitiallyExisting());
  EXPECT_FALSE(key.IsClickSite()) << "read from the node";
  EXPECT_EQ(L"ID00003", DelveCore::GetObjectTextId(key));
  EXPECT_EQ(L"gfx/key", key.GetThumbnailImageSource(true));
  // The first flag after the attributes stands for the ghost world: with "ghost-world" alone the
  // key is hidden when it is false and shown when it is true.
  EXPECT_TRUE(DelveCore::IsHiddenByAttributes(key.Attributes(), false, false));
  EXPECT_FALSE(DelveCore::IsHiddenByAttributes(key.Attributes(), true, false));
  // The cover is stored as an extract id, here that of the wall, and belongs to position 1 and not
  // to the whole object.
  EXPECT_EQ(18, key.MultiPosAttributes(1).GetAttribute<DelveCore::LocAttributeHiddenBeneath>()->GetCover());
  // A disabled remark stays in the list, so disabling one does not shift the indexes of those
  // after it.
  EXPECT_EQ(2u, key.Remarks().settings.GetRemarks().size());
  EXPECT_EQ(0, key.Remarks().settings.FindRemark(L"shiny"));
  // The text id is a further name that scripts can use, next to the script name, the group word
  // and the "~" form of the extract id.
  EXPECT_TRUE(DelveCore::IsObjectScriptId(key, L"ID00003"));
  EXPECT_TRUE(DelveCore::IsObjectScriptId(key, L"key")) << "the group word still answers";

  // A node without "Attributes" hides the object in both worlds.
  LoadSettings(wall, "<Object18><ClickSite>true</ClickSite></Object18>");
  EXPECT_TRUE(wall.Attributes().IsEmpty());
  EXPECT_TRUE(DelveCore::IsHiddenByAttributes(wall.Attributes(), false, false));
  EXPECT_TRUE(DelveCore::IsHiddenByAttributes(wall.Attributes(), true, false));
  // The wall became a click site through its node and so needs a mask for hit tests. The line
  // below checks that this reached the style of its image.
  EXPECT_TRUE(wall.IsAutoMaskNeeded());
  EXPECT_EQ(DelveCore::LocImageStyleHitMask, wall.Image().GetImageStyle() & DelveCore::LocImageStyleHitMask);

  // Setting the group word keeps the stored name empty.
  wall.SetScriptName(L"wall");
  LoadSettings(wall, "<Object18/>");
  wall.SetScriptName(L"wall");
  EXPECT_EQ(L"wall", wall.GetScriptName());
  wall.SetScriptName(L"hedge");
  EXPECT_EQ(L"hedge", wall.GetScriptName());
}

// A text id may belong to several objects and then matches them all, as with the cup and the mug,
// while the number form goes by extract id. An empty text id matches nothing, not even an object
// that has no text.
TEST(LocObjectTest, SearchIdsAndTheActiveSearchVisitor) {
  TestHost host(Level(Group("SearchObject", "cup", 3, false, c_Rect) +
                      Group("Inventory", "mug", 4, false, c_Rect) +
                      Group("Background", "wall", 5, false, c_Rect)));
  LoadSettings(host.Object(L"cup"), "<Object3><TextId>ID00001</TextId></Object3>");
  LoadSettings(host.Object(L"mug"), "<Object4><TextId>ID00001</TextId></Object4>");
  EXPECT_TRUE(DelveCore::SearchId(L"ID00001").TestObject(host.Object(L"cup")));
  EXPECT_TRUE(DelveCore::SearchId(L"ID00001").TestObject(host.Object(L"mug")));
  EXPECT_FALSE(DelveCore::SearchId(L"ID00001").TestObject(host.Object(L"wall")));
  EXPECT_FALSE(DelveCore::SearchId(L"").TestObject(host.Object(L"cup")));
  EXPECT_FALSE(DelveCore::SearchId(L"").TestObject(host.Object(L"wall"))) << "no text part";
  EXPECT_TRUE(DelveCore::SearchId(4).TestObject(host.Object(L"mug")));
  EXPECT_FALSE(DelveCore::SearchId(4).TestObject(host.Object(L"cup")));

  // Inventory objects are searched for like search objects, so the visitor has to find the mug and
  // leave out the cup, which was not activated.
  host.Get<LocSearch>(L"mug").ActivateForSearch();
  DelveCore::LocFindActiveSearchObjectsOperation active;
  host.ForEachObject(active);
  ASSERT_EQ(1u, active.GetObjects().size());
  EXPECT_EQ(&host.Object(L"mug"), active.GetObjects()[0].Get());
}

// A key under the cover "leaves", and a plain cup.
class SearchTest : public ::testing::Test {
protected:
  // The coin's single position, index 0, names extract id 9 as its cover, which is the leaves.
  // Settings are loaded before the objects are initialised and the game is started. The recorder
  // joins last, so its list does not hold events from the set-up.
  SearchTest()
      : host(Level(Group("Background", "leaves", 9, false, c_Rect) +
                   Group("SearchObject", "coin", 10, false, c_Rect) +
                   Group("SearchObject", "cup", 11, false, c_Rect))),
        leaves(host.Get<LocBackground>(L"leaves")), coin(host.Get<LocSearch>(L"coin")),
        cup(host.Get<LocSearch>(L"cup")) {
    LoadSettings(coin, R"(<Object10><Attributes><normal-world/></Attributes><MultiPos>
      <Attributes><PositionIndex>0</PositionIndex><hidden-beneath><CoverExtractId>9</CoverExtractId></hidden-beneath></Attributes>
      </MultiPos></Object10>)");
    host.InitializeObjects();
    host.NewGame();
    host.folder->AddObjectsSink(recorder);
  }
  // The recorder is destroyed before the host, because members go in reverse order of declaration.
  // The folder must let go of it first, or it would keep a pointer to a dead sink.
  ~SearchTest() override { host.folder->RemoveObjectsSink(recorder); }

  TestHost host;
  LocBackground& leaves;
  LocSearch& coin;
  LocSearch& cup;
  loctest::Recorder recorder;
};

TEST_F(SearchTest, CanBeFoundFollowsItsConditionsInOrder) {
  // An object can be found when it exists, is not hidden, has not been found and is active. The
  // first row meets all four conditions, the next four rows break one each, and the last breaks
  // all of them.
  struct Case {
    bool existing, hidden, found, active;
    bool canBeFound;
  } cases[] = {
      {true, false, false, true, true}, {false, false, false, true, false}, {true, true, false, true, false},
      {true, false, true, true, false}, {true, false, false, false, false}, {false, true, true, false, false},
  };
  for (const Case& c : cases) {
    cup.SetExisting(c.existing);
    cup.SetHidden(c.hidden);
    cup.SetActiveForSearch(c.active);
    // The qualified call runs the base class version directly and clears the flag left by the row
    // before, without what LocSearch adds when an object is found.
    cup.LocObjectGameState::SetObjectFound(false);
    if (c.found)
      cup.SetObjectFound(true);
    // Without a screen a found object vanishes at once and stops existing. Existence is set again
    // so that the third row fails for being found and not for being gone.
    cup.SetExisting(c.existing);
    EXPECT_EQ(c.canBeFound, cup.CanBeFound()) << c.existing << c.hidden << c.found << c.active;
  }
}

TEST_F(SearchTest, ACoverKeepsItsObjectUntilClickedAway) {
  // The id from the settings has been resolved to the object itself by now.
  EXPECT_EQ(&leaves, coin.GetSelectedPosition().GetCover());
  EXPECT_TRUE(leaves.IsAutoMaskNeeded()) << "a prepared cover gets a hit mask";
  // A cover becomes active when the object beneath it is activated for the search, not when the
  // game starts.
  EXPECT_FALSE(leaves.IsCoverActive());
  EXPECT_FALSE(coin.CanBeFound()) << "not active";
  coin.ActivateForSearch();
  EXPECT_TRUE(leaves.IsCoverActive());
  EXPECT_FALSE(coin.CanBeFound()) << "covered";

  // Hidden, the cover stays active and the coin stays unfindable.
  leaves.SetHidden(true);
  EXPECT_TRUE(leaves.IsCoverActive());
  EXPECT_FALSE(coin.CanBeFound());
  leaves.SetHidden(false);

  // Without a screen a click removes the cover at once.
  leaves.RemoveCover();
  EXPECT_FALSE(leaves.IsExisting());
  EXPECT_FALSE(leaves.IsCoverActive());
  EXPECT_TRUE(coin.CanBeFound());
  // Taking a cover away is no find: the sink hears nothing of it.
  EXPECT_TRUE(recorder.events.empty());

  // A new game brings the cover back and deactivates every search object.
  coin.SetActiveForSearch(true);
  cup.ActivateForSearch();
  host.NewGame();
  EXPECT_TRUE(leaves.IsExisting());
  EXPECT_FALSE(coin.IsActiveForSearch());
  EXPECT_FALSE(cup.IsActiveForSearch());
  EXPECT_FALSE(leaves.IsCoverActive());
}

TEST_F(SearchTest, WithoutAScreenAFoundObjectVanishesAtOnce) {
  cup.ActivateForSearch();
  ASSERT_TRUE(cup.CanBeFound());
  cup.SetObjectFound(true);
  // The order matters to a sink: "found" comes before "vanished", even when both happen within one
  // call.
  EXPECT_EQ((std::vector<std::string>{"found level/cup", "vanished level/cup"}), recorder.events);
  EXPECT_FALSE(cup.IsExisting());
  EXPECT_TRUE(cup.IsObjectVanished());
  EXPECT_FALSE(cup.CanBeFound());

  // Finding the coin removes its cover too.
  coin.ActivateForSearch();
  // The coin is still covered here, so CanBeFound would refuse it. SetObjectFound does not ask and
  // goes through, which is why it has to clear the cover itself.
  coin.SetObjectFound(true);
  EXPECT_FALSE(leaves.IsExisting());
}

TEST_F(SearchTest, SavedStateLoadsBackEqual) {
  const TestHost copy(Level(Group("Background", "leaves", 9, false, c_Rect) +
                            Group("SearchObject", "coin", 10, false, c_Rect) +
                            Group("SearchObject", "cup", 11, false, c_Rect)));
  LocSearch& other = copy.Get<LocSearch>(L"cup");
  cup.SetHidden(true);
  cup.ShowAdvice(true);
  // Remark states are kept by index and can be set although the cup's settings define no remarks.
  // The comparison of the flattened trees below covers them on the way back.
  cup.Remarks().gameState.EnableRemark(2, true);
  cup.Remarks().gameState.EnableRemark(0, false);
  const std::vector<std::string> before = recorder.events;
  other.LoadGameState(*loctest::Settings(SaveState(cup)));
  EXPECT_EQ(cup.IsExisting(), other.IsExisting());
  EXPECT_TRUE(other.IsHidden());
  EXPECT_TRUE(other.IsAdviceShown());
  EXPECT_FALSE(other.IsObjectFound());
  EXPECT_EQ(cup.GetSelectedMultiPosition(), other.GetSelectedMultiPosition());
  EXPECT_EQ(Flatten(*SaveState(cup)), Flatten(*SaveState(other)));

  // Found objects come back found, and vanish again without a screen.
  cup.SetExisting(true);
  cup.SetObjectFound(true);
  other.LoadGameState(*loctest::Settings(SaveState(cup)));
  EXPECT_TRUE(other.IsObjectFound());
  EXPECT_FALSE(other.IsExisting());

  // A node without "Existing" loads as not existing; strange values take defaults.
  other.SetExisting(true);
  // "maybe" is no truth value and loads as not hidden, and the unknown element is passed over.
  // This differs from an unreadable position number, which keeps the old selection.
  LoadState(other, "<Object11><Hidden>maybe</Hidden><Unknown>1</Unknown></Object11>");
  EXPECT_FALSE(other.IsExisting());
  EXPECT_FALSE(other.IsHidden());
}

TEST_F(SearchTest, CursorsAndBindings) {
  std::wstring cursor = L"unchanged";
  EXPECT_FALSE(cup.GetCursor(cursor, false));
  cup.ShowAdvice(true);
  EXPECT_TRUE(cup.GetCursor(cursor, false));
  EXPECT_EQ(L"CursorInteraction", cursor);
  // A known text is put in first to show that a refused call leaves the output alone. An empty
  // cursor name is a valid answer, as the active cup shows below, so callers must go by the
  // returned flag and not by the text.
  cursor = L"unchanged";
  EXPECT_FALSE(cup.GetCursor(cursor, true));
  EXPECT_EQ(L"unchanged", cursor);
  cup.ActivateForSearch();
  EXPECT_TRUE(cup.GetCursor(cursor, true));
  EXPECT_EQ(L"", cursor);

  // A stub with empty answers; the test compares just its address.
  struct Binding : DelveCore::UIBinding {
    int BeginUIBinding() override { return 0; }
    void EndUIBinding(int) override {}
    tsr::PointT<float> GetPositionBinding() const override { return tsr::PointT<float>(); }
  };
  const RefCounterPtr<Binding> binding = new Binding;
  cup.SetUIBinding(binding.Get());
  EXPECT_EQ(binding.Get(), cup.GetUIBinding());
  // Being found ends the binding: without a screen the cup vanishes inside this call, and
  // afterwards a new binding is refused as well.
  cup.SetObjectFound(true);
  EXPECT_EQ(nullptr, cup.GetUIBinding());
  cup.SetUIBinding(binding.Get());
  EXPECT_EQ(nullptr, cup.GetUIBinding()) << "a found object gets no new destination";
}

TEST(LocSearchTest, TheDefaultThumbnailNamesTheMasterLocation) {
  TestHost host(Level(Group("SearchObject", "key left", 1, true, c_Rect) +
                      Group("SearchObject", "key right", 0, true, c_Rect)),
                L"garden-nop");
  LocSearch& key = host.Get<LocSearch>(L"key left");
  // Before the objects are initialised the key knows no location, so the path has no location
  // folder. Afterwards the folder is "garden", although the host is called "garden-nop".
  EXPECT_EQ(L"gfx/project/game/picturemasks/key left", key.GetThumbnailImageSource(true));
  host.InitializeObjects();
  EXPECT_EQ(L"gfx/project/game/picturemasks/garden/key left", key.GetThumbnailImageSource(true));
  // With false the built-in path is not offered, so an empty text tells the caller that no
  // thumbnail was set.
  EXPECT_EQ(L"", key.GetThumbnailImageSource(false));
  key.ReleaseLocation();
  EXPECT_EQ(nullptr, key.GetLocation());
}

// The same objects bound to a location screen that hands out manual effects.
class ScreenSearchTest : public SearchTest {
protected:
  // The location loop is marked as running because found objects fly away only then; outside it
  // they vanish at once, as without a screen.
  ScreenSearchTest() : screens(temp), screen(*screens.screen) {
    for (LocObject* object : host.Objects())
      object->InitializeRendering(screen);
    screen.SetLocationLoopRunning(true);
  }
  // The screen belongs to this class and is destroyed before the host in the base class. The
  // objects must be unbound here, while the screen still exists.
  ~ScreenSearchTest() override {
    for (LocObject* object : host.Objects())
      object->ResetRendering();
  }

  mwtest::TempDir temp;
  loctest::ScreenFixture screens;
  loctest::ManualScreen& screen;
};

TEST_F(ScreenSearchTest, AVanishingObjectReportsVanishedOnce) {
  // Either reaching the interface or finishing reports "vanished", whichever comes first, and the
  // other then stays silent. The first row reaches and then finishes, the second finishes and then
  // reaches, and the last two do just one of them.
  struct Case {
    bool reachFirst, finish, reachAfter;
  } cases[] = {{true, true, false}, {false, true, true}, {true, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    host.NewGame();
    recorder.events.clear();
    cup.ActivateForSearch();
    cup.SetObjectFound(true);
    ASSERT_EQ(1u, screen.vanish.size());
    // The test holds its own reference, because clearing the screen's list gives up the one there.
    // The list is emptied so that the next row again finds exactly one effect.
    const RefCounterPtr<loctest::ManualEffect> effect = screen.vanish.back();
    screen.vanish.clear();
    EXPECT_EQ((std::vector<std::string>{"found level/cup"}), recorder.events);
    EXPECT_TRUE(cup.IsExisting()) << "still flying";
    if (c.reachFirst)
      effect->ReachInterface();
    if (c.finish)
      effect->Finish();
    if (c.reachAfter)
      effect->ReachInterface();
    EXPECT_EQ((std::vector<std::string>{"found level/cup", "vanished level/cup"}), recorder.events)
        << c.reachFirst << c.finish << c.reachAfter;
    // Only the finished effect ends the object's existence. In the third row the cup has reached
    // the interface and counts as vanished, but it still exists.
    EXPECT_EQ(!c.finish, cup.IsExisting());
    EXPECT_TRUE(cup.IsObjectVanished());
  }

  // Outside the location loop the object vanishes at once.
  screen.SetLocationLoopRunning(false);
  host.NewGame();
  recorder.events.clear();
  cup.ActivateForSearch();
  cup.SetObjectFound(true);
  EXPECT_TRUE(screen.vanish.empty());
  EXPECT_EQ((std::vector<std::string>{"found level/cup", "vanished level/cup"}), recorder.events);
}

TEST_F(ScreenSearchTest, TwoClicksOnAnActiveCoverStartOneEffect) {
  coin.ActivateForSearch();
  ASSERT_EQ(1u, screen.advice.size());
  EXPECT_EQ(DelveCore::e_AdviceType_Cover, screen.advice[0].first);
  EXPECT_EQ(screen.advice[0].second.Get(), leaves.GetAdviceEffect(DelveCore::e_AdviceType_Cover));
  // The second click arrives while the first effect is running and must not start another. The
  // cover keeps blocking the coin until that effect finishes.
  leaves.RemoveCover();
  leaves.RemoveCover();
  ASSERT_EQ(1u, screen.removeCover.size());
  EXPECT_TRUE(leaves.IsCoverActive()) << "while the effect runs";
  EXPECT_FALSE(coin.CanBeFound());
  screen.removeCover[0]->Finish();
  EXPECT_FALSE(leaves.IsExisting());
  EXPECT_TRUE(coin.CanBeFound());

  // Deactivating stops the cover advice.
  host.NewGame();
  coin.ActivateForSearch();
  coin.SetActiveForSearch(false);
  EXPECT_TRUE(screen.advice.back().second->stopped);
}

// A remove-cover effect still running when a game starts or loads belongs to
// the game before: the screen stops running it, and its end takes nothing.
TEST_F(ScreenSearchTest, ANewOrLoadedGameEndsARunningRemoveCover) {
  for (const bool load : {false, true}) {
    host.NewGame();
    coin.ActivateForSearch();
    leaves.RemoveCover();
    ASSERT_EQ(1u, screen.removeCover.size()) << load;
    // Keeps the effect alive after the screen and the cover have let go of it, so that its late
    // end can be played below.
    const RefCounterPtr<loctest::ManualEffect> effect = screen.removeCover.back();
    screen.removeCover.clear();
    // As the location screen runs it.
    screen.Effects().AddEffect(*effect);
    if (load)
      LoadState(leaves, "<Object9><Existing>true</Existing></Object9>");
    else
      host.NewGame();
    EXPECT_FALSE(leaves.IsRemovingCover()) << load;
    const auto& slots = screen.Effects().GetSlots();
    EXPECT_TRUE(std::none_of(
        slots.begin(), slots.end(),
        [&](const RefCounterPtr<DelveCore::LocEffect>& slot) { return slot.Get() == effect.Get(); }))
        << load;
    // The old effect ends after the cover has come back. If the cover still listened to it, the
    // leaves of the new game would disappear and lay the coin open.
    effect->Finish();
    EXPECT_TRUE(leaves.IsExisting()) << load;
    // A new game has deactivated the coin, so it is activated again. The cover must then block it
    // as if no earlier removal had been started.
    coin.ActivateForSearch();
    EXPECT_TRUE(leaves.IsCoverActive()) << load;
    EXPECT_FALSE(coin.CanBeFound()) << load;
  }
}

TEST_F(ScreenSearchTest, AShownAdviceRestartsWithTheScreen) {
  cup.ShowAdvice(true);
  ASSERT_EQ(1u, screen.advice.size());
  EXPECT_EQ(DelveCore::e_AdviceType_Script, screen.advice[0].first);
  // Resetting the rendering gives up the effect but keeps the fact that advice is shown. Binding
  // the cup to the screen again therefore starts a second effect.
  cup.ResetRendering();
  cup.InitializeRendering(screen);
  ASSERT_EQ(2u, screen.advice.size());
  EXPECT_FALSE(screen.advice[0].second->stopped) << "released, not stopped";
  cup.ShowAdvice(false);
  EXPECT_TRUE(screen.advice[1].second->stopped);
  // A missing object shows no advice.
  cup.SetExisting(false);
  cup.ShowAdvice(true);
  // The count stays at two, since an object that does not exist starts no effect even when advice
  // is asked for.
  EXPECT_EQ(2u, screen.advice.size());
}

// The host's objects with the object settings of the location's settings
// file, started as a new game and shown on the screen.
void StartShown(TestHost& host, const wchar_t* location, DelveCore::LocationInfoScreen& screen) {
  // The location's files must already be in the data folder, so MakeLocation has to run first.
  // Object settings are applied before the new game starts, because the starting state depends on
  // them, and the screen is bound last.
  const RefCounterPtr<DelveCore::LocationSettings> settings = new DelveCore::LocationSettings(location);
  settings->Load();
  settings->LoadObjectSettings(host);
  host.InitializeObjects();
  host.NewGame();
  for (LocObject* object : host.Objects())
    object->InitializeRendering(screen);
}

// Backgrounds answer hit tests only as shown click sites or active covers;
// the pictures are masks only, so no texture is needed.
TEST(LocBackgroundTest, OnlyClickSitesAndActiveCoversAreHit) {
  mwtest::TempDir temp;
  loctest::ScreenFixture screens(temp);
  // The three backgrounds lie side by side, each 100 wide, so one x value picks one of them. The
  // coin lies within the leaves and names them as its cover by their id, 3.
  loctest::MakeLocation(temp, R"(location 4 "hits"
  Folder "level"
    Background "plain" id=1 rect=0,0,100,100
      Mask "m" rect=0,0,100,100
    Background "site" id=2 rect=100,0,200,100 click
      Mask "m" rect=100,0,200,100
    Background "leaves" id=3 rect=200,0,300,100
      Mask "m" rect=200,0,300,100
    SearchObject "coin" id=4 rect=210,10,230,30 cover=3
      Mask "m" rect=210,10,230,30 shape=ellipse
)",
                        temp.File("data/GameData"));
  TestHost host(loctest::LoadLayerFile(temp.File("data/GameData/xml/locations/4.xml")), L"4");
  StartShown(host, L"4", *screens.screen);
  LocBackground& plain = host.Get<LocBackground>(L"plain");
  LocBackground& site = host.Get<LocBackground>(L"site");
  LocBackground& leaves = host.Get<LocBackground>(L"leaves");
  LocSearch& coin = host.Get<LocSearch>(L"coin");
  // An object may offer no hit-test part at all, so the pointer is checked before it is used; no
  // part counts as no hit.
  const auto hit = [](LocObject& object, float x, float y) {
    return object.QueryObjectHitTest() && object.QueryObjectHitTest()->HitTestLocObject(
                                              tsr::PointT<float>(x, y), DelveCore::e_HitTestReason_Pointer);
  };

  EXPECT_FALSE(hit(plain, 50, 50));
  EXPECT_EQ(&coin, coin.QueryObjectHitTest())
      << "the location's hit test reaches search objects by their part";
  EXPECT_TRUE(hit(site, 150, 50));
  // Applying an inventory item hits a click site just as the pointer does.
  EXPECT_TRUE(
      site.HitTestLocObject(tsr::PointT<float>(150, 50), DelveCore::e_HitTestReason_InventoryApplied));
  site.SetHidden(true);
  EXPECT_FALSE(hit(site, 150, 50));
  site.SetHidden(false);
  site.SetExisting(false);
  EXPECT_FALSE(hit(site, 150, 50));

  EXPECT_FALSE(hit(leaves, 250, 50)) << "an inactive cover lets the click through";
  coin.ActivateForSearch();
  EXPECT_TRUE(hit(leaves, 250, 50));
  leaves.SetHidden(true);
  EXPECT_FALSE(hit(leaves, 250, 50));
  EXPECT_FALSE(coin.CanBeFound()) << "hidden, the cover still holds";
  leaves.SetHidden(false);
  leaves.RemoveCover();
  // Checked access makes the test fail with an exception if the click started no effect.
  screens.screen->removeCover.at(0)->Finish();
  EXPECT_FALSE(hit(leaves, 250, 50));

  coin.GetSelectedPosition().GetImage()->LoadIfDelayed();
  EXPECT_TRUE(coin.HitTestLocObject(tsr::PointT<float>(220, 20), DelveCore::e_HitTestReason_Pointer));
  // The ellipse has its centre at (220, 20) and a radius of 10 both ways. The point (211, 11) is 9
  // away on each axis, and 0.81 + 0.81 = 1.62 is more than 1, so it is outside although the
  // rectangle contains it.
  EXPECT_FALSE(coin.HitTestLocObject(tsr::PointT<float>(211, 11), DelveCore::e_HitTestReason_Pointer))
      << "outside the ellipse";
  coin.SetHidden(true);
  EXPECT_TRUE(coin.HitTestLocObject(tsr::PointT<float>(220, 20), DelveCore::e_HitTestReason_Pointer))
      << "hidden but existing still answers";
  EXPECT_FALSE(coin.CanBeFound());

  for (LocObject* object : host.Objects())
    object->ResetRendering();
}

} // namespace

namespace {

// Holes cut out of a picture are transparent and out of its mask not hit:
// the maze's walls.
TEST(LocBackgroundTest, HolesAreTransparentInThePictureAndMissedInTheMask) {
  mwtest::TempDir temp;
  loctest::ScreenFixture screens(temp, true);
  // The hole is given twice, once for the picture and once for the mask, because the two are made
  // separately: one decides what is seen, the other what is hit.
  loctest::MakeLocation(temp, R"(location 4 "holes"
  Folder "level"
    Background "maze" id=1 rect=100,0,200,100 colour=ff0000 click hole=140,0,160,80
      Mask "m" rect=100,0,200,100 hole=140,0,160,80
)",
                        temp.File("data/GameData"));
  tsr::RefCounterPtr<tsr::Image> picture;
  tsr::ResourceLoader::Instance().Image().LoadImage(tsr::ResourceLocator(L"gfx/locations/4/level-maze.png"),
                                                    picture);
  ASSERT_TRUE(picture);
  // Pixels count from the picture's own corner, so location x 140 to 160 becomes 40 to 60. The
  // right and bottom edges are not part of the hole: columns 40 to 59 and rows 0 to 79 are
  // transparent, while column 60 and row 80 are opaque again.
  EXPECT_EQ(255, picture->GetPixelColor(tsr::PointT<int>(39, 40)).a);
  EXPECT_EQ(0, picture->GetPixelColor(tsr::PointT<int>(40, 40)).a);
  EXPECT_EQ(0, picture->GetPixelColor(tsr::PointT<int>(59, 79)).a);
  EXPECT_EQ(255, picture->GetPixelColor(tsr::PointT<int>(60, 40)).a);
  EXPECT_EQ(255, picture->GetPixelColor(tsr::PointT<int>(50, 80)).a);

  TestHost host(loctest::LoadLayerFile(temp.File("data/GameData/xml/locations/4.xml")), L"4");
  StartShown(host, L"4", *screens.screen);
  LocBackground& maze = host.Get<LocBackground>(L"maze");
  const auto hit = [&maze](float x, float y) {
    return maze.HitTestLocObject(tsr::PointT<float>(x, y), DelveCore::e_HitTestReason_Pointer);
  };
  // Hit tests use location coordinates, and the mask has the same edges as the picture: 139.5 is
  // still wall, 140 is in the hole, 159.5 is its last column and 160 is wall again. Below the
  // hole, y = 80 hits too.
  EXPECT_TRUE(hit(139.5f, 40));
  EXPECT_FALSE(hit(140, 40));
  EXPECT_FALSE(hit(159.5f, 79.5f));
  EXPECT_TRUE(hit(160, 40));
  EXPECT_TRUE(hit(150, 80));
  for (LocObject* object : host.Objects())
    object->ResetRendering();
}

} // namespace
