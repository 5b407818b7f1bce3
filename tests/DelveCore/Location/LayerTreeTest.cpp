/*
 * Exercises the location layer tree: how it loads from XML, how paths, names, ids and rectangles
 * are looked up, how edits keep its rules, and how calculation and render signals reach the sinks
 * attached to layers. Fixture tests run a text description through the location maker and load the
 * XML it writes; the others build small trees from inline XML. The signal tests share one pattern,
 * in which several sinks append to a single log, so the order of entries shows the order of the
 * walk. The last test runs the locmake program itself on broken descriptions and checks its exit
 * code, message and lack of output.
 */
#include "DelveCore/Location/LocationTestSupport.h"

#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocWarningList.h>

#include <Tessera/Graphics/Graphic.h>
#include <Tessera/Nucleus/Exception.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using DelveCore::e_LocLayerType;
using DelveCore::LocLayer;
using DelveCore::LocLayerEventSink;
using tsr::RectT;
using tsr::RefCounterPtr;

namespace {

// The two folders "Level1" and "level1" differ only in case, and the highest id, 9, sits in the
// second one. Here rect is left, top, right, bottom, while the Position element of the XML is
// left, right, top, bottom. The location number 7 becomes part of the output paths.
const char* const c_Description = R"(# fixture
location 7 "fixture"
  Folder "Level1"
    SearchObject "Key Gold" id=3 rect=10,20,50,40 colour=ff0000
      Mask "mask" rect=10,20,50,40 shape=ellipse
    SubLocationPassage "door" id=4 rect=0,0,8,8 colour=00ff00
    Image "loose" rect=60,60,70,70 colour=0000ff
  Folder "level1"
    Background "shadowed" id=9
  Folder "Other"
    Drop "12vase left" id=5 multi
      Image "part" rect=1,2,3,4 colour=808080
)";

// Gives each test its own freshly made location 7. The tests dereference root directly, and just
// the first of them asserts that it loaded.
class LayerTreeTest : public ::testing::Test {
protected:
  // The files must be made before the load, which reads the 7.xml written under the same data
  // directory.
  void SetUp() override {
    loctest::MakeLocation(temp, c_Description, temp.File("data"));
    root = loctest::LoadLayerFile(temp.File("data/xml/locations/7.xml"));
  }
  // Declared before root, so it is destroyed after root has let go of the tree.
  mwtest::TempDir temp;
  RefCounterPtr<LocLayer> root;
};

// Follows one description through to the loaded tree, comparing names, groups, ids, rectangles,
// image paths and types with what the text gave.
TEST_F(LayerTreeTest, LocmakeOutputLoadsWithTypesNamesAndRectangles) {
  ASSERT_TRUE(root);
  EXPECT_EQ(L"fixture", root->GetName(true));
  // Both folders that differ in case survive as separate children, beside "Other".
  ASSERT_EQ(3u, root->GetChildren().size());
  const RefCounterPtr<LocLayer> key = root->GetChild(L"level1/key gold");
  ASSERT_TRUE(key);
  EXPECT_EQ(DelveCore::e_LocLayerType_SearchObject, key->GetType());
  // The full name is the path below the root, in the case of the description. The root's own name
  // is left out of it, although the root itself answers "fixture".
  EXPECT_EQ(L"Level1/Key Gold", key->GetName(true));
  EXPECT_EQ(L"Key Gold", key->GetName(false));
  EXPECT_EQ(L"Level1", key->GetParentFullName());
  // The group is the first word of the layer's own name, so "Key Gold" gives "Key".
  EXPECT_EQ(L"Key", key->GetGroup());
  EXPECT_EQ(3, key->GetExtractId());
  EXPECT_EQ(RectT<float>(10, 20, 50, 40), key->GetPosition());
  // The picture's file name is the full name in lower case with the slash turned to a dash and the
  // space to an underscore: "Level1/Key Gold" becomes level1-key_gold. The mask's file adds
  // "-mask" to that.
  EXPECT_EQ(L"gfx/locations/7/level1-key_gold.png", key->GetImageSource());
  ASSERT_TRUE(key->GetMask());
  EXPECT_EQ(L"mask", key->GetMask()->GetName(false));
  EXPECT_TRUE(mwtest::FileExists(temp.File("data/gfx/locations/7/level1-key_gold-mask.png")));
  // A child of the root has just its own name.
  EXPECT_EQ(L"Level1", root->GetChildren()[0]->GetName(true));
  // The parent of a top folder is the root, whose name is not part of any path here, so the result
  // is empty rather than "fixture".
  EXPECT_EQ(L"", root->GetChildren()[0]->GetParentFullName());

  // Read as 7 and written back as the first word of 7.
  const RefCounterPtr<LocLayer> door = root->GetChild(L"LEVEL1/DOOR");
  // The description calls this layer SubLocationPassage. That word shares a type with
  // LocationPassage, so the word that was read can't be recovered from the type.
  ASSERT_TRUE(door);
  EXPECT_EQ(DelveCore::e_LocLayerType_LocationPassage, door->GetType());
  EXPECT_EQ(L"LocationPassage", DelveCore::ToString(door->GetType()));

  // A loose picture in a folder is a search object; inside an object it stays a picture.
  EXPECT_EQ(DelveCore::e_LocLayerType_SearchObject, root->GetChild(L"Level1/loose")->GetType());
  // The "multi" flag of the description arrives as the multi-position property, and the digits of
  // "12vase" stay in the group, since the group ends at the first blank.
  const RefCounterPtr<LocLayer> drop = root->GetChild(L"other/12VASE LEFT");
  ASSERT_TRUE(drop);
  EXPECT_TRUE(drop->IsMultiPosition());
  EXPECT_EQ(L"12vase", drop->GetGroup());
  EXPECT_EQ(DelveCore::e_LocLayerType_Image, drop->GetChildren()[0]->GetType());
}

// A path is resolved one name at a time, taking the first child that matches and never going back
// to try a later one with the same name.
TEST_F(LayerTreeTest, ChildLookupIsCaseInsensitiveAndSearchesOnlyTheFirstMatch) {
  // "level1" also names the second folder, whose "shadowed" the lookup never reaches.
  EXPECT_FALSE(root->GetChild(L"LEVEL1/shadowed"));
  // Compares pointers, not names, because both folders would pass a comparison that ignores case.
  EXPECT_EQ(root->GetChildren()[0].Get(), root->GetChild(L"level1").Get());
  EXPECT_EQ(root->GetChildren()[0].Get(), root->GetChild(L"Level1/").Get()) << "an empty rest is the child";
  EXPECT_EQ(root->GetChild(L"level1/key gold").Get(), root->GetChild(L"level1/key gold/").Get());
  // "key gold" does have a child, its mask, but an unmatched last name gives null and not the
  // deepest layer that was found.
  EXPECT_FALSE(root->GetChild(L"level1/key gold/nothing"));
  EXPECT_FALSE(root->GetChild(L"missing"));
  // An empty path finds nothing, unlike the empty rest after a trailing slash, which gives the
  // child before the slash.
  EXPECT_FALSE(root->GetChild(L""));
}

// These getters look through the whole subtree. For Level1 the children's rectangles
// (10,20,50,40), (0,0,8,8) and (60,60,70,70) join to (0,0,70,70).
TEST_F(LayerTreeTest, RecursiveDataOfTheTree) {
  // The ids in the tree are 3, 4, 9 and 5, and the result is the highest. It counts the layer in
  // the second "level1" folder, which a path lookup can't reach.
  EXPECT_EQ(9, root->GetRecursiveExtractId());
  // The root has no picture of its own, so the first one met going down the tree is returned.
  EXPECT_EQ(L"gfx/locations/7/level1-key_gold.png", root->GetRecursiveImageSource());
  // The folder's empty rectangle takes the union of its children's.
  EXPECT_EQ(RectT<float>(0, 0, 70, 70), root->GetChild(L"Level1")->GetRecursivePosition());
  // The top layer is the last one in drawing order: the last child of the last child, down to a
  // layer without children.
  EXPECT_EQ(root->GetChild(L"other/12vase left/part").Get(), &root->GetRecursiveTopLayer());
}

// The text "10,30,5,25" means left 10, right 30, top 5, bottom 25, while the RectT constructor
// takes left, top, right, bottom, hence (10,5,30,25). Blanks after the commas are optional. Too
// few numbers, too many, or words give the default rectangle and no exception.
TEST(LayerTree, PositionIsLeftRightTopBottomAndNeedsFourNumbers) {
  struct Case {
    const char* text;
    RectT<float> rect;
  } cases[] = {
      {"1, 2, 3, 4", RectT<float>(1, 3, 2, 4)},
      {"10,30,5,25", RectT<float>(10, 5, 30, 25)},
      {"1, 2, 3", RectT<float>()},
      {"1, 2, 3, 4, 5", RectT<float>()},
      {"a, b, c, d", RectT<float>()},
  };
  for (const Case& c : cases) {
    const RefCounterPtr<LocLayer> layer =
        loctest::LayerTree(std::string("<L><Group><Type>Background</Type><Name>b</Name>") + "<Position>" +
                           c.text + "</Position></Group></L>");
    EXPECT_EQ(c.rect, layer->GetPosition()) << c.text;
  }
}

// In left, right, top, bottom order, a is 5..5 by 9..9 and so has no area, b is 10..20 by 10..20,
// and c is 30..40 by 1..2. The union of b and c is (10,1,40,20); had a counted, the left edge
// would be 5.
TEST(LayerTree, ChildrenWithEmptyRectanglesDoNotMoveTheUnion) {
  const RefCounterPtr<LocLayer> layer =
      loctest::LayerTree("<L><Group><Type>Folder</Type><Name>f</Name>"
                         "<Group><Type>Image</Type><Name>a</Name><Position>5, 5, 9, 9</Position></Group>"
                         "<Group><Type>Image</Type><Name>b</Name><Position>10, 20, 10, 20</Position></Group>"
                         "<Group><Type>Image</Type><Name>c</Name><Position>30, 40, 1, 2</Position></Group>"
                         "</Group></L>");
  EXPECT_EQ(RectT<float>(10, 1, 40, 20), layer->GetRecursivePosition());
}

// A group needs a Type whose word is known, case included, and a Name that is not empty. The four
// texts break one of these each: no type, "folder" in lower case, no name, an empty name.
TEST(LayerTree, BrokenGroupsThrowTheInvalidChildError) {
  for (const char* group :
       {"<Group><Name>n</Name></Group>", "<Group><Type>folder</Type><Name>n</Name></Group>",
        "<Group><Type>Image</Type></Group>", "<Group><Type>Image</Type><Name></Name></Group>"}) {
    // ADD_FAILURE is reached only if the load returns normally, so a group that is silently
    // accepted fails the test.
    try {
      loctest::LayerTree(std::string("<L>") + group + "</L>");
      ADD_FAILURE() << group;
    } catch (const tsr::Exception& e) {
      EXPECT_NE(std::wstring::npos, e.GetText().find(L"Missing or invalid child")) << group;
    }
  }
}

// The words are matched with their case. A failed FromString leaves its output alone, which shows
// because type starts as Mask and is still Mask after the first call. A number without a word
// gives an empty string, not an error.
TEST(LayerTree, TypeWordsAreExact) {
  e_LocLayerType type = DelveCore::e_LocLayerType_Mask;
  EXPECT_FALSE(DelveCore::FromString(L"searchobject", type));
  EXPECT_EQ(DelveCore::e_LocLayerType_Mask, type);
  EXPECT_TRUE(DelveCore::FromString(L"GhostPortal", type));
  EXPECT_EQ(DelveCore::e_LocLayerType_GhostPortal, type);
  EXPECT_EQ(L"", DelveCore::ToString(static_cast<e_LocLayerType>(11)));
}

// Covers two splitters. A layer name splits at its first run of blanks into group and rest; a
// drag-and-drop group splits after its leading digits into family and member.
TEST(LayerTree, LayerNamesAndDragDropGroups) {
  struct NameCase {
    const wchar_t* name;
    const wchar_t* group;
    const wchar_t* rest;
  } names[] = {{L"key", L"key", L""},
               {L" \tkey  gold\t one \t", L"key", L"gold\t one"},
               {L"12vase left", L"12vase", L"left"},
               {L"   ", L"", L""}};
  // Outer blanks are trimmed from both parts but blanks inside the rest are kept, so the second
  // name gives "key" and "gold\t one". A name of blanks alone gives two empty parts.
  for (const NameCase& c : names) {
    // Filled with "x" beforehand so that an output left unwritten differs from one set to empty.
    std::wstring group = L"x", rest = L"x";
    DelveCore::ParseLayerName(c.name, &group, &rest);
    EXPECT_EQ(c.group, group) << c.name;
    EXPECT_EQ(c.rest, rest) << c.name;
    // Either output may be null; the call just has to return.
    DelveCore::ParseLayerName(c.name, nullptr, nullptr);
  }
  struct GroupCase {
    const wchar_t* text;
    const wchar_t* family;
    const wchar_t* member;
  } groups[] = {{L"7lamp", L"7", L"lamp"}, {L"7", L"7", L""}, {L"lamp", L"lamp", L"lamp"}, {L"", L"", L""}};
  // "7lamp" gives "7" and "lamp", and "7" has an empty member. Without leading digits the whole
  // text serves as both family and member.
  for (const GroupCase& c : groups) {
    std::wstring family = L"x", member = L"x";
    DelveCore::ParseDragDropGroup(c.text, &family, &member);
    EXPECT_EQ(c.family, family) << c.text;
    EXPECT_EQ(c.member, member) << c.text;
  }
}

// Builds a tree by hand to check that inserting, replacing and moving layers keep the order of
// children, the parent links and the type rule for pictures.
TEST(LayerTree, ParentsKeepTheLoosePictureRuleAndChildOrder) {
  const RefCounterPtr<LocLayer> folder = new LocLayer(L"f", DelveCore::e_LocLayerType_Folder, false);
  const RefCounterPtr<LocLayer> object = new LocLayer(L"o", DelveCore::e_LocLayerType_Drag, false);
  const RefCounterPtr<LocLayer> a = new LocLayer(L"a", DelveCore::e_LocLayerType_Image, false);
  const RefCounterPtr<LocLayer> b = new LocLayer(L"b", DelveCore::e_LocLayerType_Image, false);
  const RefCounterPtr<LocLayer> c = new LocLayer(L"c", DelveCore::e_LocLayerType_Image, false);
  // Starting from a, b goes in before it because the flag is true, and c, with no reference child
  // and the flag false, goes to the end. That gives b, a, c, with the images under a Drag object
  // still images.
  object->AddChild(*a);
  object->InsertChild(a, *b, true);
  object->InsertChild(nullptr, *c, false);
  EXPECT_EQ(DelveCore::e_LocLayerType_Image, a->GetType());
  EXPECT_EQ(
      (std::vector<LocLayer*>{b, a, c}),
      (std::vector<LocLayer*>{object->GetChildren()[0], object->GetChildren()[1], object->GetChildren()[2]}));
  const RefCounterPtr<LocLayer> d = new LocLayer(L"d", DelveCore::e_LocLayerType_Image, false);
  // The new layer takes the slot of the old one, and the old one loses its parent. a can still be
  // asked afterwards because the local pointer keeps it alive.
  object->ReplaceChild(*a, *d);
  EXPECT_EQ(d.Get(), object->GetChildren()[1].Get());
  EXPECT_EQ(nullptr, a->GetParent());
  // d still belongs to object at this point. Inserting it under the folder changes its parent and,
  // as it is now a loose picture in a folder, turns it into a search object.
  folder->InsertChild(nullptr, *d, true);
  EXPECT_EQ(DelveCore::e_LocLayerType_SearchObject, d->GetType());
  EXPECT_EQ(folder.Get(), d->GetParent());
  // Levels come from the nearest ancestor that has one.
  folder->AddChild(*object);
  // Neither b nor its ancestors have a level yet, so it reads 0. Once the folder has 2, b gets it
  // through object without being touched itself.
  EXPECT_EQ(0, b->GetParallaxLevel());
  folder->SetParallaxLevel(2);
  EXPECT_EQ(2, b->GetParallaxLevel());
}

// Packed settings have no names to match, so the first Group node goes to the first child and the
// second to the second. The Other node between them is not counted.
TEST(LayerTree, PackedDataMatchesChildrenByPositionAndClearsRects) {
  const RefCounterPtr<LocLayer> layer = loctest::LayerTree(
      "<L><Group><Type>Drop</Type><Name>d</Name>"
      "<Group><Type>Image</Type><Name>a</Name></Group><Group><Type>Image</Type><Name>b</Name></Group>"
      "<Group><Type>Image</Type><Name>c</Name></Group></Group></L>");
  const RefCounterPtr<tsr::SettingsNode> packed = loctest::Settings(loctest::ParseXml(
      "<Group><PackedSource>gfx/p</PackedSource><PackedRects>r0</PackedRects><Optional>true</Optional>"
      "<Other/><Group><PackedSource>gfx/a</PackedSource><PackedRects>ra</PackedRects></Group>"
      "<Group><AutoMaskSource>gfx/m</AutoMaskSource></Group></Group>"));
  // Set before loading so it shows that a child without a Group node of its own keeps what it had.
  layer->GetChildren()[2]->SetPackedImageSource(L"keep", L"keep");
  layer->LoadPackedImageData(packed);
  // A null node is accepted and changes nothing, as the checks that follow still see the data of
  // the first call.
  layer->LoadPackedImageData(nullptr);
  EXPECT_EQ(L"gfx/p", layer->GetPackedImageSource());
  EXPECT_TRUE(layer->IsOptional());
  EXPECT_EQ(L"ra", layer->GetChildren()[0]->GetPackedRects());
  EXPECT_EQ(L"gfx/m", layer->GetChildren()[1]->GetAutoMask());
  EXPECT_EQ(L"keep", layer->GetChildren()[2]->GetPackedRects());

  // A layer marked as delayed keeps its rectangles through the clearing, while its parent and the
  // third child lose theirs. Sources stay in place: only the rectangles are dropped.
  layer->GetChildren()[0]->SetLoadingDelayed();
  layer->ClearPackedImageData();
  EXPECT_EQ(L"", layer->GetPackedRects());
  EXPECT_EQ(L"gfx/p", layer->GetPackedImageSource());
  EXPECT_EQ(L"ra", layer->GetChildren()[0]->GetPackedRects());
  EXPECT_EQ(L"", layer->GetChildren()[2]->GetPackedRects());
}

// r with a (holding a1) and b.
const char* const c_SignalTree =
    "<L><Group><Type>Folder</Type><Name>r</Name>"
    "<Group><Type>Drop</Type><Name>a</Name><Group><Type>Image</Type><Name>a1</Name></Group></Group>"
    "<Group><Type>Drop</Type><Name>b</Name></Group></Group></L>";

// Writes one line per signal, with the layer's name and a number. It doesn't override GetSignals,
// so it relies on the base class to be sent both calculations and renders.
class Recorder : public DelveCore::LocLayerEventSink {
public:
  explicit Recorder(std::vector<std::wstring>& log) : m_log(log) {}
  void OnCalcScene(LocLayer& layer, float elapsed) override {
    // Elapsed time is logged in whole tenths of a second, so 0.5 shows as 5 and 0.1 as 1.
    m_log.push_back(L"calc " + layer.GetName(false) + L" " + std::to_wstring(static_cast<int>(elapsed * 10)));
  }
  void OnRenderScene(LocLayer& layer, DelveCore::e_RenderZOrder order) override {
    m_log.push_back(L"render " + layer.GetName(false) + L" " + std::to_wstring(order));
  }

private:
  // A reference, so that several recorders can share one log and it keeps their relative order;
  // the log must outlive them.
  std::vector<std::wstring>& m_log;
};

// A layer's sinks run before those of its children. One render signal for the Layer pass is
// delivered as pass 0 and then pass 1 at each layer before the walk goes deeper, while LocationTop
// comes once, as 3.
TEST(LayerTree, SignalsRunInPreOrderAndPassZeroTwice) {
  const RefCounterPtr<LocLayer> layer = loctest::LayerTree(c_SignalTree);
  std::vector<std::wstring> log;
  Recorder root(log), a(log), a1(log), b(log);
  layer->GetEvents().AddSink(root);
  layer->GetChild(L"a")->GetEvents().AddSink(a);
  layer->GetChild(L"a/a1")->GetEvents().AddSink(a1);
  layer->GetChild(L"b")->GetEvents().AddSink(b);
  layer->SignalRenderScene(DelveCore::e_RenderZOrder_Layer, true);
  // Not recursive, so just r is called, although the other layers have sinks too.
  layer->SignalRenderScene(DelveCore::e_RenderZOrder_LocationTop, false);
  // Started at a, the walk covers a and a1 and leaves out r and b.
  layer->GetChild(L"a")->SignalCalcScene(0.5f, true);
  EXPECT_EQ((std::vector<std::wstring>{L"render r 0", L"render r 1", L"render a 0", L"render a 1",
                                       L"render a1 0", L"render a1 1", L"render b 0", L"render b 1",
                                       L"render r 3", L"calc a 5", L"calc a1 5"}),
            log);
}

// Records like Recorder, for the signals it is given; can act inside a calculation.
class Listener : public Recorder {
public:
  // The mask says which signals this sink wants. It is read through GetSignals, so a later change
  // to the field has to be announced to the layer with OnSinkSignalsChanged.
  Listener(std::vector<std::wstring>& log, unsigned signals) : Recorder(log), signals(signals) {}
  unsigned GetSignals() const override { return signals; }
  void OnCalcScene(LocLayer& layer, float elapsed) override {
    Recorder::OnCalcScene(layer, elapsed);
    if (hook) {
      // The hook is copied and cleared before it runs. It therefore acts once, even if it causes
      // another calculation, and the function being executed is not destroyed under itself.
      const std::function<void()> once = hook;
      hook = nullptr;
      once();
    }
  }
  unsigned signals;
  std::function<void()> hook;
};

// Runs the same three signals after each change to the tree, to show that what a walk learned
// about sinks and their signals doesn't go stale.
TEST(LayerTree, RecursiveSignalsFollowSinksAndLayersChangedAfterAWalk) {
  using DelveCore::e_RenderZOrder_Layer;
  using DelveCore::e_RenderZOrder_LocationTop;
  using DelveCore::RenderPassBit;
  const RefCounterPtr<LocLayer> layer = loctest::LayerTree(c_SignalTree);
  std::vector<std::wstring> log;
  // root takes everything, a1 just LocationTop, b just pass 0, and c just calculations. b and c
  // are attached later.
  Listener root(log, DelveCore::c_AllSignals), a1(log, RenderPassBit(e_RenderZOrder_LocationTop)),
      b(log, RenderPassBit(e_RenderZOrder_Layer)), c(log, DelveCore::c_CalcSignal);
  LocLayer& a1Layer = *layer->GetChild(L"a/a1");
  layer->GetEvents().AddSink(root);
  a1Layer.GetEvents().AddSink(a1);
  // A sink is called only for its signals; pass 1 stays a signal of its own.
  const auto frame = [&] {
    // One frame is a calculation, then passes 0 and 1, then LocationTop. The log is cleared first
    // and returned by value, so a result holds that frame alone.
    log.clear();
    layer->SignalCalcScene(0.1f, true);
    layer->SignalRenderScene(e_RenderZOrder_Layer, true);
    layer->SignalRenderScene(e_RenderZOrder_LocationTop, true);
    return log;
  };
  EXPECT_EQ(
      (std::vector<std::wstring>{L"calc r 1", L"render r 0", L"render r 1", L"render r 3", L"render a1 3"}),
      frame());
  // The flag asks about the layers below as well: a has no sinks of its own, yet it answers yes
  // for LocationTop because of a1.
  EXPECT_FALSE(layer->GetChild(L"a")->HasRenderSinks(e_RenderZOrder_Layer, true));
  EXPECT_TRUE(layer->GetChild(L"a")->HasRenderSinks(e_RenderZOrder_LocationTop, true));
  EXPECT_FALSE(a1Layer.HasRenderSinks(e_RenderZOrder_Layer, false));

  // A sink added, one removed, one whose signals changed, and a new layer
  // with a sink: each counts from the next walk.
  layer->GetChild(L"b")->GetEvents().AddSink(b);
  layer->GetEvents().RemoveSink(root);
  // Changing the mask is invisible to the layer, so it has to be told; a1 then moves from
  // LocationTop to pass 0.
  a1.signals = RenderPassBit(e_RenderZOrder_Layer);
  a1Layer.OnSinkSignalsChanged();
  const RefCounterPtr<LocLayer> added = new LocLayer(L"c", DelveCore::e_LocLayerType_Image, false);
  layer->GetChild(L"a")->AddChild(*added);
  added->GetEvents().AddSink(c);
  // The calculation comes first, which puts c at the front, then pass 0 in tree order. With root
  // gone and a1 changed, nothing wants LocationTop.
  EXPECT_EQ((std::vector<std::wstring>{L"calc c 1", L"render a1 0", L"render b 0"}), frame());
  EXPECT_TRUE(a1Layer.HasRenderSinks(e_RenderZOrder_Layer, false));
  EXPECT_FALSE(layer->HasRenderSinks(e_RenderZOrder_LocationTop, true));

  // With the last sinks taken off, a frame calls nothing and the recursive question turns to no.
  a1Layer.GetEvents().RemoveSink(a1);
  layer->GetChild(L"b")->GetEvents().RemoveSink(b);
  added->GetEvents().RemoveSink(c);
  EXPECT_TRUE(frame().empty());
  EXPECT_FALSE(layer->HasRenderSinks(e_RenderZOrder_Layer, true));
}

// Checks a walk whose sinks are added and removed by a sink it is calling, and then the walk after
// it.
TEST(LayerTree, SinksChangedDuringAWalkAreCalledAsTheyStand) {
  const RefCounterPtr<LocLayer> layer = loctest::LayerTree(c_SignalTree);
  std::vector<std::wstring> log;
  const unsigned calc = DelveCore::c_CalcSignal;
  Listener actor(log, calc), sibling(log, calc), a1(log, calc), b(log, calc), lateOwn(log, calc);
  LocLayer& a = *layer->GetChild(L"a");
  LocLayer& b1 = *layer->GetChild(L"b");
  a.GetEvents().AddSink(actor);
  a.GetEvents().AddSink(sibling);
  layer->GetChild(L"a/a1")->GetEvents().AddSink(a1);
  // A first walk with no hook set, so the changes below meet a tree that has already been walked.
  layer->SignalCalcScene(0.1f, true);
  // In the next walk the actor takes its sibling and a1 off, and adds sinks to
  // its own layer and to b, which had none: the removed ones are not called,
  // the one on the later layer is, the one on the actor's own layer waits.
  actor.hook = [&] {
    a.GetEvents().RemoveSink(sibling);
    layer->GetChild(L"a/a1")->GetEvents().RemoveSink(a1);
    a.GetEvents().AddSink(lateOwn);
    b1.GetEvents().AddSink(b);
  };
  log.clear();
  layer->SignalCalcScene(0.1f, true);
  // The actor has logged before its hook runs. Its sibling and a1 are gone by the time their turn
  // would come, and b is found on a layer not yet reached.
  EXPECT_EQ((std::vector<std::wstring>{L"calc a 1", L"calc b 1"}), log);
  log.clear();
  layer->SignalCalcScene(0.1f, true);
  // Both entries for a are the actor and lateOwn, which now gets its first call.
  EXPECT_EQ((std::vector<std::wstring>{L"calc a 1", L"calc a 1", L"calc b 1"}), log);
  // The other two sinks were already taken off by the hook; these three are detached while they
  // still exist.
  a.GetEvents().RemoveSink(actor);
  a.GetEvents().RemoveSink(lateOwn);
  b1.GetEvents().RemoveSink(b);
}

// Logs "draw NAME" when drawn.
class LoggedGraphic : public tsr::CapableGraphic {
public:
  // The graphic keeps no state but its name: setters do nothing and getters return fixed values,
  // so the log entry from Render is its one visible effect.
  LoggedGraphic(std::vector<std::wstring>& log, std::wstring name) : m_log(log), m_name(std::move(name)) {}
  RectT<float> GetPlacementRect(bool /*censored*/) const override { return RectT<float>(); }
  void SetScaling(float /*x*/, float /*y*/) override {}
  tsr::PointT<float> GetScaling() const override { return tsr::PointT<float>(1, 1); }
  void SetRotationCenter(float /*x*/, float /*y*/) override {}
  tsr::PointT<float> GetRotationCenter() const override { return tsr::PointT<float>(); }
  void SetRotationAngle(float /*degrees*/) override {}
  float GetRotationAngle() const override { return 0; }
  void SetAlpha(float /*alpha*/) override {}
  float GetAlpha() const override { return 1; }
  void SetColor(const tsr::Color& /*color*/, tsr::e_EnvColorMode /*mode*/) override {}
  tsr::Color GetColor() const override { return tsr::Color(); }
  tsr::e_EnvColorMode GetColorMode() const override { return tsr::e_EnvColorMode(); }
  void SetDrawBlendMode(bool /*blending*/, tsr::e_Blend /*source*/, tsr::e_Blend /*destination*/) override {}
  void SetInterpolation(tsr::e_Interpolation /*interpolation*/) override {}
  void Render() override { m_log.push_back(L"draw " + m_name); }

private:
  std::vector<std::wstring>& m_log;
  std::wstring m_name;
};

// Draws its graphics in one pass and says so; can act when drawn.
class PlainSink : public DelveCore::LocLayerEventSink {
public:
  explicit PlainSink(DelveCore::e_RenderZOrder order) : order(order) {}
  unsigned GetSignals() const override { return DelveCore::RenderPassBit(order); }
  // Hands out the sink's own list for its pass, which lets the walk draw the graphics without
  // calling OnRenderScene. Null means there is nothing to take over for that pass; an empty list
  // is a different answer.
  const std::vector<RefCounterPtr<tsr::CapableGraphic>>*
  GetPlainGraphics(DelveCore::e_RenderZOrder pass) const override {
    return pass == order ? &graphics : nullptr;
  }
  // Draws the same list in the same order, so the log reads alike whichever way the graphics get
  // drawn.
  void OnRenderScene(LocLayer& /*layer*/, DelveCore::e_RenderZOrder pass) override {
    if (pass == order)
      for (const RefCounterPtr<tsr::CapableGraphic>& graphic : graphics)
        graphic->Render();
  }
  DelveCore::e_RenderZOrder order;
  std::vector<RefCounterPtr<tsr::CapableGraphic>> graphics;
};

// Sinks that only draw graphics are drawn by the walk in their places among
// the others, rows of them across layers and passes 0 and 1 included, from
// their lists as they were when the walk was made; a change made by a sink on
// the way is drawn as it stands.
TEST(LayerTree, PlainGraphicsAreDrawnInTheirSinksPlaces) {
  using DelveCore::e_RenderZOrder_Layer;
  using DelveCore::e_RenderZOrder_LayerOver;
  const RefCounterPtr<LocLayer> layer = loctest::LayerTree(c_SignalTree);
  std::vector<std::wstring> log;
  const auto graphic = [&log](const wchar_t* name) { return new LoggedGraphic(log, name); };
  PlainSink rOver(e_RenderZOrder_LayerOver), r(e_RenderZOrder_Layer), a(e_RenderZOrder_Layer),
      empty(e_RenderZOrder_Layer), b(e_RenderZOrder_Layer), bOver(e_RenderZOrder_LayerOver);
  rOver.graphics = {graphic(L"r-over")};
  r.graphics = {graphic(L"r1"), graphic(L"r2")};
  a.graphics = {graphic(L"a")};
  b.graphics = {graphic(L"b")};
  bOver.graphics = {graphic(L"b-over")};
  Listener a1(log, DelveCore::RenderPassBit(e_RenderZOrder_Layer));
  LocLayer& bLayer = *layer->GetChild(L"b");
  // rOver is added before r and bOver before b, yet their graphics come out later: the pass
  // decides first, and the order of adding counts only within a pass.
  layer->GetEvents().AddSink(rOver);
  layer->GetEvents().AddSink(r);
  layer->GetChild(L"a")->GetEvents().AddSink(a);
  // A sink with an empty list, between a and a1, must neither draw nor disturb its neighbours.
  layer->GetChild(L"a")->GetEvents().AddSink(empty);
  layer->GetChild(L"a/a1")->GetEvents().AddSink(a1);
  bLayer.GetEvents().AddSink(bOver);
  bLayer.GetEvents().AddSink(b);
  const auto frame = [&] {
    log.clear();
    layer->SignalRenderScene(e_RenderZOrder_Layer, true);
    return log;
  };
  const std::vector<std::wstring> all{L"draw r1",     L"draw r2", L"draw r-over", L"draw a",
                                      L"render a1 0", L"draw b",  L"draw b-over"};
  // Asked twice: the second frame repeats an unchanged tree and has to give the same sequence.
  EXPECT_EQ(all, frame());
  EXPECT_EQ(all, frame());

  // A list changed and told of.
  a.graphics.push_back(graphic(L"a+"));
  // The layer can't notice that a vector grew, so the sink's change has to be announced before the
  // next frame.
  layer->GetChild(L"a")->OnSinkSignalsChanged();
  EXPECT_EQ((std::vector<std::wstring>{L"draw r1", L"draw r2", L"draw r-over", L"draw a", L"draw a+",
                                       L"render a1 0", L"draw b", L"draw b-over"}),
            frame());

  // Drawn as it stands after a sink changed the tree on the way: b's sinks
  // are asked by the layer, which knows bOver no more.
  b.graphics = {graphic(L"b2")};
  // Takes one given sink off a given layer the first time it is drawn and then does nothing, since
  // what is cleared.
  struct Remover : LocLayerEventSink {
    unsigned GetSignals() const override { return DelveCore::RenderPassBit(e_RenderZOrder_Layer); }
    void OnRenderScene(LocLayer& /*layer*/, DelveCore::e_RenderZOrder /*order*/) override {
      if (what)
        from->GetEvents().RemoveSink(*what);
      what = nullptr;
    }
    LocLayer* from = nullptr;
    LocLayerEventSink* what = nullptr;
  } remover;
  remover.from = &bLayer;
  remover.what = &bOver;
  // Added after a1 on the same layer, so a1 is logged first and bOver is removed before the walk
  // gets to b. That is why "b-over" is missing from the result.
  layer->GetChild(L"a/a1")->GetEvents().AddSink(remover);
  EXPECT_EQ((std::vector<std::wstring>{L"draw r1", L"draw r2", L"draw r-over", L"draw a", L"draw a+",
                                       L"render a1 0", L"draw b2"}),
            frame());
  // bOver is not in this list because the remover has already taken it off.
  layer->GetChild(L"a/a1")->GetEvents().RemoveSink(remover);
  layer->GetChild(L"a/a1")->GetEvents().RemoveSink(a1);
  bLayer.GetEvents().RemoveSink(b);
  layer->GetChild(L"a")->GetEvents().RemoveSink(empty);
  layer->GetChild(L"a")->GetEvents().RemoveSink(a);
  layer->GetEvents().RemoveSink(r);
  layer->GetEvents().RemoveSink(rOver);
}

// A warning given with a layer is prefixed by that layer's path below the root, here "a/m: ". A
// null layer adds no prefix, and merging appends the other list's texts after the existing ones.
TEST(LayerTree, WarningsNameTheirLayer) {
  const RefCounterPtr<LocLayer> layer =
      loctest::LayerTree("<L><Group><Type>Folder</Type><Name>r</Name><Group><Type>Folder</Type><Name>a</Name>"
                         "<Group><Type>Mask</Type><Name>m</Name></Group></Group></Group></L>");
  DelveCore::LocWarningList first, all;
  first.AddWarning(layer->GetChild(L"a/m"), L"Layer is ignored.");
  first.AddWarning(nullptr, L"plain");
  all.AddWarning(L"before");
  all.AddWarnings(first);
  EXPECT_EQ((std::vector<std::wstring>{L"before", L"a/m: Layer is ignored.", L"plain"}), all.GetWarnings());
}

// Loads the demo data from the build directory, falling back to the current directory when
// MW_BINARY_DIR is not set. The file has to be built before this can pass.
TEST(LayerTree, TheDemoGardenHasThreeParallaxFolders) {
  const std::string file = std::string(std::getenv("MW_BINARY_DIR") ? std::getenv("MW_BINARY_DIR") : ".") +
                           "/data/GameData/xml/locations/1.xml";
  ASSERT_TRUE(mwtest::FileExists(file)) << file;
  const RefCounterPtr<LocLayer> garden = loctest::LoadLayerFile(file);
  ASSERT_EQ(3u, garden->GetChildren().size());
  const float widths[] = {1230, 1500, 3500};
  // The first child of each folder must be its background, 600 high at the bottom edge; the widths
  // grow from folder to folder.
  for (std::size_t i = 0; i < 3; ++i) {
    const LocLayer& folder = *garden->GetChildren()[i];
    EXPECT_EQ(DelveCore::e_LocLayerType_Folder, folder.GetType());
    const LocLayer& background = *folder.GetChildren()[0];
    EXPECT_EQ(DelveCore::e_LocLayerType_Background, background.GetType());
    EXPECT_EQ(widths[i], background.GetPosition().GetWidth());
    EXPECT_EQ(600, background.GetPosition().bottom);
  }
  EXPECT_TRUE(garden->GetChild(L"middle/key gold/mask"));
}

} // namespace

namespace {

// Each description has one mistake. The program must exit with 1, name the line, counted from 1,
// and leave no XML behind.
TEST(Locmake, RefusesBrokenDescriptionsNamingTheLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"Folder \"f\"\n", "line 1: the description starts with"},
      {"location 2 \"x\"\n  Folder \"f\"\n      Image \"i\"\n", "line 3: indented deeper than its parent"},
      {"location 2 \"x\"\n  Picture \"p\"\n", "line 2: unknown layer type: Picture"},
      {"location 2 \"x\"\n  Image \"p\" colour=ff0000\n", "line 2: a coloured layer needs a rect"},
      {"location 2 \"x\"\n  Image \"p\" rect=0,0,20000,10 colour=ff0000\n", "line 2: rect is"},
      {"location 2 \"x\"\n  Image \"p\" rect=10,0,5,10\n", "line 2: rect is"},
      {"location 2 \"x\"\n  Mask \"m\"\n", "line 2: a mask needs a rect"},
      {"location 0 \"x\"\n", "line 1: the location number must be positive"},
      {"location 2 \"x\"\n  Image \"p\" rect=0,0,10,10 colour=ff0000 hole=5,5,11,8\n",
       "line 2: a hole lies inside the layer's rect"},
      {"location 2 \"x\"\n  Background \"p\" rect=0,0,10,10 hole=1,1,2,2\n",
       "line 2: holes belong to a coloured layer or a mask"},
      {"location 2 \"x\"\n  Mask \"m\" rect=0,0,10,10 hole=1,1,2\n", "line 2: hole is"},
  };
  // Examples of the limits: an Image indented by six under a Folder at two skips a level,
  // rect=10,0,5,10 has its right edge before its left, and hole=5,5,11,8 passes the right edge at
  // 10.
  for (const Case& c : cases) {
    // A new directory for each case, so that a missing data/xml says something about this
    // description and not an earlier one.
    mwtest::TempDir temp;
    const std::string file = temp.File("bad.loc");
    mwtest::WriteFile(file, c.text);
    const std::string errors = temp.File("err.txt");
    EXPECT_EQ(
        1, mwtest::RunProgram({mwtest::BuiltPath("locmake"), file, temp.File("data")}, std::string(), errors))
        << c.text;
    EXPECT_NE(std::string::npos, mwtest::ReadFile(errors).find(c.error)) << mwtest::ReadFile(errors);
    EXPECT_FALSE(mwtest::FileExists(temp.File("data/xml")));
  }
}

} // namespace
