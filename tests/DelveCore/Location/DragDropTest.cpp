// Drag objects and drop targets in a location: families and members, what a
// press picks up, what a drop fills, refuses or reports as wrong, and the
// saved fill state.
#include "DelveCore/Location/ScreenLocationTest.h"

#include <DelveCore/Location/LocDrag.h>
#include <DelveCore/Location/LocDrop.h>
#include <DelveCore/Location/LocImage.h>
#include <DelveCore/Location/LocVocabulary.h>
#include <DelveCore/Location/LocWarningList.h>
#include <DelveCore/Location/Location.h>

#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Nucleus/CharConv.h>

#include <gtest/gtest.h>

namespace {

using DelveCore::Location;
using DelveCore::LocDrag;
using DelveCore::LocDrop;
using DelveCore::LocObject;
using tsr::PointT;
using tsr::RefCounterPtr;

// Masks only, so no texture is needed (mask names differ, so that their
// pictures do not share a file); one pixel is one unit. Target 7 takes
// a lamp, a book and a cup; the cup lies under the box.
const char* const c_Scene = R"(location 6 "dragdrop"
  Folder "all"
    Drop "7" id=2 rect=0,0,100,100
      Mask "m" rect=0,0,100,100
      Drag "7lamp" rect=10,10,30,30
      Drag "7book" rect=40,10,60,30
      Drag "7cup" rect=70,10,90,30
    Drop "12" id=3 rect=200,0,300,100
      Mask "m" rect=200,0,300,100
      Drag "12" rect=210,10,230,30
    Drop "12a" id=4 rect=400,0,500,100
      Mask "m" rect=400,0,500,100
      Drag "12a" rect=410,10,430,30
    Drag "7lamp" id=5 rect=600,200,640,240
      Mask "m" rect=600,200,640,240
    Drag "7book" id=6 rect=650,200,690,240
      Mask "m" rect=650,200,690,240
    Drag "7cup" id=7 rect=700,200,740,240
      Mask "m" rect=700,200,740,240
    Background "box" id=10 rect=690,190,750,250
      Mask "m" rect=690,190,750,250
    Drag "12" id=8 rect=600,300,640,340
      Mask "k" rect=600,300,640,340
    Drag "lamp" id=9 rect=700,300,740,340
      Mask "m" rect=700,300,740,340
    Drag "7pen" id=11 rect=800,400,840,440
      Mask "m" rect=800,400,840,440
)";

// The numbers are the ids in the scene: Object2 is target 7, whose own picture goes away once
// something fills it, and Object7 is the cup, whose position 0 lies beneath object 10, the box.
const char* const c_Settings = R"(<Settings>
  <Object2><Attributes><normal-world/></Attributes><DisappearWhenFilled>true</DisappearWhenFilled></Object2>
  <Object7><Attributes><normal-world/></Attributes><MultiPos><Attributes><PositionIndex>0</PositionIndex>
    <hidden-beneath><CoverExtractId>10</CoverExtractId></hidden-beneath></Attributes></MultiPos></Object7>
</Settings>)";

using loctest::Name;
using loctest::Names;

// Writes each drop signal as a line of text, so that a test can compare kind, objects and order at
// once.
class Drops : public DelveCore::LocationEventSink {
public:
  void OnDragObjectDropped(Location&, const std::pair<LocDrag*, LocDrop*>& drop) override {
    events.push_back("dropped " + Name(drop.first) + " on " + Name(drop.second));
  }
  void OnDragObjectDroppedWrong(Location&, DroppedWrongEvent* event) override {
    // The brackets list what the drop hit besides the dragged object; they are empty when it hit
    // nothing that counts.
    events.push_back("wrong " + Name(event->drag) + " [" + Names(event->hitObjects) + "]");
    // The answer goes back through the event, and a handled wrong drop makes Location::Drop return
    // true.
    event->handled = handle;
  }
  std::vector<std::string> events;
  bool handle = false;
};

class DragDropTest : public loctest::ScreenLocationTest {
protected:
  void SetUp() override {
    loctest::MakeLocation(temp, c_Scene, temp.File("data/GameData"));
    // The settings are written once the data folder exists and before Open loads the location;
    // clearing the loader's cache in between keeps Open from getting older contents of these
    // files.
    mwtest::WriteFile(temp.File("data/GameData/xml/locations/6_settings.xml"), c_Settings);
    tsr::ResourceLoader::Instance().ClearCache();
    Open(L"6");
    Begin(drops);
  }
  void TearDown() override { Close(drops); }
  LocDrag& DragObject(const std::string& name) const { return Object<LocDrag>(name); }
  LocDrop& Target(const std::string& name) const { return Object<LocDrop>(name); }
  // What a press at the point picks up.
  std::string Press(int x, int y) {
    Location::HitList hits;
    // The hit test collects the candidates and ClickDown picks from them; Name turns a null result
    // into "null".
    location->HitTest(PointT<int>(x, y), PointT<int>(x, y), hits, DelveCore::e_HitTestReason_Pointer);
    return Name(location->ClickDown(PointT<int>(x, y), hits));
  }
  // Carries the object from its centre so that its centre lands on the point, and drops it there.
  bool Carry(const std::string& name, int x, int y) {
    LocDrag& drag = DragObject(name);
    const tsr::RectT<float> rect = drag.GetPosition();
    // The lamp at 600,200,640,240 is grabbed at (620, 220), so its picture moves by the pointer's
    // distance from there.
    drag.DragStart(PointT<float>((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
    drag.Drag(PointT<float>(static_cast<float>(x), static_cast<float>(y)));
    // Drop comes before DragOver, because DragOver puts the picture back and the drop still needs
    // it where it was carried.
    const bool dropped = location->Drop(PointT<int>(x, y), drag);
    drag.DragOver();
    return dropped;
  }
  // Hands over the events and empties the record, so each check sees only what happened since the
  // last one.
  std::vector<std::string> Events() {
    std::vector<std::string> events;
    events.swap(drops.events);
    return events;
  }

  Drops drops;
};

// Leading digits of a drag object's word are the family and the rest is the member: 7lamp gives 7
// and lamp. A word of digits alone has no member, and a word without digits serves as both.
TEST_F(DragDropTest, FamiliesAndMembersComeFromTheGroupWord) {
  struct Case {
    const char* object;
    const wchar_t* family;
    const wchar_t* member;
  };
  for (const Case& c :
       {Case{"7lamp", L"7", L"lamp"}, Case{"12", L"12", L""}, Case{"lamp", L"lamp", L"lamp"}}) {
    EXPECT_EQ(c.family, DragObject(c.object).GetFamily()) << c.object;
    EXPECT_EQ(c.member, DragObject(c.object).GetFamilyMember()) << c.object;
  }
  EXPECT_EQ(L"12a", Target("12a").GetFamily()) << "a target's whole group word";
  const RefCounterPtr<DelveCore::LocWarningList> warnings = new DelveCore::LocWarningList;
  for (const Case& c : {Case{"7lamp", L"7", L"lamp"}, Case{"7", L"7", L""}, Case{"lamp", L"lamp", L"lamp"},
                        Case{"", L"", L""}}) {
    // These objects are built straight from a layer, without a location, so words the scene does
    // not have can be tried too.
    const RefCounterPtr<DelveCore::LocLayer> layer =
        new DelveCore::LocLayer(tsr::CharConv::AToW(c.object), DelveCore::e_LocLayerType_Drag, false);
    const RefCounterPtr<LocDrag> drag = new LocDrag(*layer, warnings.Get());
    EXPECT_EQ(c.family, drag->GetFamily()) << c.object;
    EXPECT_EQ(c.member, drag->GetFamilyMember()) << c.object;
  }
  // Of the four words only the empty one warns; the text starts with a colon because the name
  // before it is empty.
  EXPECT_EQ(std::vector<std::wstring>{L": Drag-drop family is not specified."}, warnings->GetWarnings());
  // One fill picture for each drag layer nested in the target: lamp, book and cup.
  EXPECT_EQ(3u, Target("7").GetSelectedPosition().GetFillImages().size());
}

TEST_F(DragDropTest, APressTakesOnlyAnActiveUncoveredDrag) {
  EXPECT_EQ("null", Press(620, 220)) << "not active yet";
  DragObject("7lamp").ActivateForSearch();
  EXPECT_EQ("7lamp", Press(620, 220));
  DragObject("7cup").ActivateForSearch();
  // The point lies in both the cup and the box. The cup is active by now, so only its cover stops
  // the press.
  EXPECT_EQ("null", Press(720, 220)) << "covered by the box";
  location->GameState().ResetGameState();
  EXPECT_FALSE(DragObject("7lamp").IsActiveForSearch());
  EXPECT_EQ("null", Press(620, 220)) << "a new game deactivates it";
}

TEST_F(DragDropTest, WhileDraggedThePictureIsOnTopAndFollowsThePointer) {
  LocDrag& lamp = DragObject("7lamp");
  // The picture is taken by reference before the drag, so the checks below follow the same object
  // through all stages.
  DelveCore::LocImage& image = *lamp.GetSelectedPosition().GetImage();
  lamp.DragStart(PointT<float>(620, 220));
  EXPECT_TRUE(lamp.IsDragging());
  EXPECT_EQ(DelveCore::e_RenderZOrder_LocationTop, image.GetRenderZOrder());
  lamp.Drag(PointT<float>(300, 400));
  // The pointer went from (620, 220) to (300, 400), a move of -320 and 180.
  EXPECT_EQ(PointT<float>(-320, 180), image.Placement().GetTranslation());
  EXPECT_TRUE(lamp.HitTestLocObject(PointT<float>(300, 400), DelveCore::e_HitTestReason_Pointer))
      << "the mask moves with the picture";
  lamp.DragOver();
  EXPECT_FALSE(lamp.IsDragging());
  EXPECT_EQ(PointT<float>(0, 0), image.Placement().GetTranslation());
  EXPECT_EQ(DelveCore::e_RenderZOrder_Layer, image.GetRenderZOrder());
}

TEST_F(DragDropTest, ATargetTakesOnlyItsOwnFamily) {
  // Centred here the lamp covers 600 to 640 across and 130 to 170 down, where the scene has
  // nothing.
  EXPECT_FALSE(Carry("7lamp", 620, 150));
  EXPECT_EQ((std::vector<std::string>{"wrong 7lamp []"}), Events()) << "over nothing; never itself";
  EXPECT_TRUE(DragObject("7lamp").IsExisting());

  EXPECT_FALSE(Carry("7lamp", 250, 50));
  EXPECT_EQ((std::vector<std::string>{"wrong 7lamp [12]"}), Events()) << "another family refuses";
  EXPECT_FALSE(Carry("12", 450, 50));
  EXPECT_EQ((std::vector<std::string>{"wrong 12 [12a]"}), Events()) << "12 never matches 12a";
  // Target 7 has a picture for the member lamp, but this object's family is lamp and not 7, so the
  // member's name does not help.
  EXPECT_FALSE(Carry("lamp", 50, 50));
  EXPECT_EQ((std::vector<std::string>{"wrong lamp [7]"}), Events());

  drops.handle = true;
  // Nothing is filled here; the true result comes from the listener alone.
  EXPECT_TRUE(Carry("7lamp", 620, 150)) << "a listener that handled the wrong drop";
  Events();

  EXPECT_TRUE(Carry("12", 250, 50));
  // The listener still handles wrong drops, so the true result alone would prove little; the event
  // shows that this drop really filled the target.
  EXPECT_EQ((std::vector<std::string>{"dropped 12 on 12"}), Events());
  EXPECT_FALSE(DragObject("12").IsExisting());
  EXPECT_TRUE(Target("12").IsFilled());
}

// The pictures are 40 wide. Centred on 115 the lamp spans 95 to 135 and overlaps target 7, which
// ends at 100; centred on 185 the other lamp spans 165 to 205 and overlaps target 12, which starts
// at 200.
TEST_F(DragDropTest, AnOverlappingPictureCountsOnlyWithinTheFamily) {
  // The pointer is right of target 7, but the lamp's left edge overlaps it.
  EXPECT_TRUE(Carry("7lamp", 115, 50));
  EXPECT_EQ((std::vector<std::string>{"dropped 7lamp on 7"}), Events());
  // The same overlap with target 12 counts for nothing.
  EXPECT_FALSE(Carry("lamp", 185, 50));
  // The target is not even listed as hit, unlike when the pointer itself is over a target of
  // another family.
  EXPECT_EQ((std::vector<std::string>{"wrong lamp []"}), Events());
}

TEST_F(DragDropTest, FillsKeepFillOrderAndTheEmptyPictureDisappears) {
  LocDrop& seven = Target("7");
  DelveCore::LocDropMultiPosMember& position = seven.GetSelectedPosition();
  EXPECT_TRUE(position.GetImage()->IsVisible());
  EXPECT_TRUE(Carry("7book", 50, 50));
  EXPECT_FALSE(position.GetImage()->IsVisible()) << "gone with the first fill";
  EXPECT_TRUE(Carry("7lamp", 50, 50));
  // Two of the three members are in, and the target counts as filled only with all three.
  EXPECT_TRUE(position.IsPartlyFilled());
  EXPECT_FALSE(seven.IsFilled());
  RefCounterPtr<tsr::XmlNode> saved;
  tsr::XmlFactory::CreateNewRoot(L"Object2", saved);
  seven.SaveGameState(*saved);
  EXPECT_EQ(L"lamp,book", saved->GetString(L"FillState", L"?")) << "fill-layer order, not drop order";

  // Throws away the signals of the two carried drops, so that the check below sees only the script
  // calls.
  Events();
  seven.Undrop(L"lamp");
  seven.Drop(L"lamp");
  EXPECT_EQ(std::vector<std::string>{}, Events()) << "script drops signal nothing";
  seven.Drop(L"cup");
  EXPECT_TRUE(seven.IsFilled());
  seven.Undrop(L"lamp");
  seven.Undrop(L"book");
  // The cup is still in, so the target's own picture stays hidden.
  EXPECT_FALSE(position.GetImage()->IsVisible());
  seven.Undrop(L"cup");
  EXPECT_TRUE(position.GetImage()->IsVisible()) << "back with the last undrop";

  // Loading replaces the fill state: after the undrops above the target was empty, and now it
  // holds the two known members, again in layer order.
  seven.LoadGameState(*loctest::Settings(
      loctest::ParseXml("<Object2><SelectedMultiPosition>0</SelectedMultiPosition><Existing>true</Existing>"
                        "<FillState> cup , x , lamp </FillState></Object2>")));
  EXPECT_EQ(L"lamp,cup", position.GetFilledState()) << "trimmed; a member without a picture is skipped";
  // A reset empties the target and brings its own picture back, just as undropping every member
  // does.
  seven.ResetGameState();
  EXPECT_EQ(L"", position.GetFilledState());
  EXPECT_TRUE(position.GetImage()->IsVisible());
}

// A drag object that no target can show is reported when the location
// loads: its drop is always refused.
TEST_F(DragDropTest, ADragObjectNoTargetCanShowIsReportedAtLoad) {
  std::vector<std::string> reported;
  for (const std::wstring& warning : location->GetWarnings().GetWarnings())
    if (warning.find(L"can never be dropped") != std::wstring::npos)
      reported.push_back(tsr::CharConv::WToU8(warning.substr(0, warning.find(L':'))));
  // The part of a warning before the colon is the folder and the object's word. The covered cup is
  // not reported, since target 7 has a picture for it.
  EXPECT_EQ((std::vector<std::string>{"all/lamp", "all/7pen"}), reported)
      << "lamp has no target of its family, pen no picture in target 7";
  DragObject("7pen").ActivateForSearch();
  // The family matches here, so the refusal comes from the missing picture alone.
  EXPECT_FALSE(Carry("7pen", 50, 50));
  EXPECT_TRUE(DragObject("7pen").IsExisting());
}

TEST_F(DragDropTest, AMemberWhosePictureShowsIsRefusedAndStays) {
  // A script drop fills the lamp's place while the lamp object itself still lies in the scene.
  Target("7").Drop(L"lamp");
  EXPECT_FALSE(Carry("7lamp", 50, 50));
  EXPECT_EQ((std::vector<std::string>{"wrong 7lamp [7]"}), Events());
  // A refused drop must not use the object up, or it would vanish without having filled anything.
  EXPECT_TRUE(DragObject("7lamp").IsExisting());
}

} // namespace
