// The location's pointer input: hit order over the levels, what a press
// picks up, what a release clicks, cursors and applied inventory items.
#include "DelveCore/Location/ScreenLocationTest.h"

#include <DelveCore/Location/LocBackground.h>
#include <DelveCore/Location/LocImage.h>
#include <DelveCore/Location/LocSearch.h>
#include <DelveCore/Location/LocVocabulary.h>
#include <DelveCore/Location/Location.h>

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

using DelveCore::Location;
using DelveCore::LocBackground;
using DelveCore::LocObject;
using DelveCore::LocSearch;
using tsr::PointT;
using tsr::RefCounterPtr;

// Masks only, so no texture is needed. Two levels; the front level's world starts 100 units right of the
// window, so a window point hits the front level 100 units further right.
const char* const c_Scene = R"(location 5 "pointer"
  Folder "back"
    Background "wall" id=1 rect=0,0,400,300 click
      Mask "m" rect=0,0,400,300
    SearchObject "cup" id=2 rect=50,50,90,90
      Mask "m" rect=50,50,90,90
  Folder "front"
    Background "leaves" id=3 rect=100,100,200,200
      Mask "m" rect=100,100,200,200
    SearchObject "coin" id=4 rect=120,120,160,160 cover=3
      Mask "m" rect=120,120,160,160
    SearchObject "ring" id=5 rect=140,140,180,180
      Mask "m" rect=140,140,180,180
)";

using loctest::Name;
using loctest::Names;

// Writes each event as a short string in order of arrival, so a test can compare a whole sequence
// at once. If answer is set, it runs inside OnInventoryApplied and may change the event's result
// before the result is reported.
class Recorder : public DelveCore::LocationEventSink {
public:
  void OnObjectClickDown(Location&, const Objects& objects) override {
    events.push_back("down " + Names(objects));
  }
  void OnLocationClicked(Location&, bool nothingHit) override {
    events.push_back(nothingHit ? "clicked nothing" : "clicked");
  }
  void OnObjectClicked(Location&, LocObject* object) override { events.push_back("object " + Name(object)); }
  void OnInventoryApplied(Location&, ApplyInventoryEvent* event) override {
    events.push_back("applied " + tsr::CharConv::WToA(event->itemName) + " " + Names(event->hitObjects));
    if (answer)
      answer(*event);
  }
  void OnInventoryApplyResult(Location&, const ApplyInventoryEvent& event) override {
    events.push_back("result " + std::to_string(event.result));
  }
  std::vector<std::string> events;
  std::function<void(ApplyInventoryEvent&)> answer;
};

// A kind that pointer input reaches beyond the hit test, standing on a
// background's layer: a drag object or a passage.
class FakeKind : public LocBackground, public DelveCore::LocObjectPointerInput {
public:
  // Made on a layer of its own and not added to the location, so a hit test does not find it.
  // Tests put it into the hit lists by hand.
  FakeKind(DelveCore::LocLayer& layer, DelveCore::e_LocObjectType type, bool takeable = false)
      : LocBackground(layer), m_type(type), m_takeable(takeable) {}
  DelveCore::e_LocObjectType GetType() const override { return m_type; }
  DelveCore::LocObjectPointerInput* QueryObjectPointerInput() override { return this; }
  bool CanBeTaken() override { return m_takeable; }
  // Keeps the point as the passage receives it, after the location has converted it from window to
  // world units.
  void ClickPassage(const PointT<float>& point) override { clicks.push_back(point); }
  std::vector<PointT<float>> clicks;

private:
  DelveCore::e_LocObjectType m_type;
  bool m_takeable;
};

class PointerInputTest : public loctest::ScreenLocationTest {
protected:
  // The scene has to be on disk before Bind opens it.
  void SetUp() override {
    loctest::MakeLocation(temp, c_Scene, temp.File("data/GameData"));
    Bind();
  }
  void TearDown() override { Unbind(); }
  // A fresh location on the screen, in its loop.
  void Bind() {
    // One offset per level, back then front; a window x of 45 is 45 in the back level and 145 in
    // the front one. The offsets are set before the location opens on the screen.
    screens.screen->levelOffsets = {0, 100};
    Open(L"5", tsr::ProgressInfo(nullptr, "Location"));
    // Loads the images of the search objects now if their loading was delayed, so that the hit
    // tests below do not depend on when that happens.
    for (const char* name : {"cup", "coin", "ring"})
      Search(name).GetSelectedPosition().GetImage()->LoadIfDelayed();
    Begin(recorder);
  }
  // The events are cleared after closing, so whatever closing may report does not leak into the
  // next sequence. The answer function is kept.
  void Unbind() {
    Close(recorder);
    recorder.events.clear();
  }
  // Closes and reopens the location, which drops found and activated objects between the rows of a
  // table.
  void Reset() {
    Unbind();
    Bind();
  }
  // The cast is not checked, so the name must belong to a search object: cup, coin or ring.
  LocSearch& Search(const std::string& name) { return static_cast<LocSearch&>(Object(name)); }
  // Passes the same point twice, because HitTest takes two points and accepts a hit under either.
  std::string Hits(int x, int y, DelveCore::e_HitTestReason reason = DelveCore::e_HitTestReason_Pointer) {
    Location::HitList hits;
    location->HitTest(PointT<int>(x, y), PointT<int>(x, y), hits, reason);
    return Names(hits);
  }
  // Does what a release does: collects the hits under the point and hands them to ClickUp. The
  // name is null when no object took the click.
  std::string ClickUp(int x, int y) {
    Location::HitList hits;
    location->HitTest(PointT<int>(x, y), PointT<int>(x, y), hits, DelveCore::e_HitTestReason_Pointer);
    return Name(location->ClickUp(PointT<int>(x, y), hits));
  }
  RefCounterPtr<FakeKind> Fake(const std::string& name, DelveCore::e_LocObjectType type,
                               bool takeable = false) {
    const std::string layer =
        "<Layers>" + loctest::Group("Background", name, 0, false, "0, 0, 10, 10") + "</Layers>";
    return new FakeKind(*loctest::LayerTree(layer), type, takeable);
  }

  Recorder recorder;
};

// The later folder comes first, and within a folder the object visited later;
// each level converts the window point itself; found objects are skipped.
TEST_F(PointerInputTest, HitOrderFollowsLevelsAndVisitsBackwards) {
  struct Case {
    const char* what;
    const char* active;
    const char* found;
    int x, y;
    const char* hits;
  };
  // Window point 45,145 is 145,145 in the front level, inside leaves, coin and ring, and 45,145 in
  // the back level, inside wall but left of cup, which starts at 50. Leaves covers coin and is hit
  // only once coin is active. Point 60,60 is 160,60 in front, above every picture there, so cup
  // and wall remain.
  const Case cases[] = {
      {"an inactive cover lets the pointer through", nullptr, nullptr, 45, 145, "ring,coin,wall"},
      {"an active cover is hit", "coin", nullptr, 45, 145, "ring,coin,leaves,wall"},
      {"the back level alone", nullptr, nullptr, 60, 60, "cup,wall"},
      {"the front level's world is shifted", nullptr, nullptr, 145, 145, "wall"},
      {"a found object is skipped", nullptr, "ring", 45, 145, "coin,wall"},
      {"nothing outside every picture", nullptr, nullptr, 700, 500, ""},
  };
  for (const Case& c : cases) {
    // Activation and found marks stay on the objects, so every row needs a fresh location.
    Reset();
    if (c.active)
      Search(c.active).ActivateForSearch();
    if (c.found)
      Search(c.found).SetObjectFound(true);
    EXPECT_EQ(c.hits, Hits(c.x, c.y)) << c.what;
  }
  Reset();
  Location::HitList hits;
  EXPECT_TRUE(
      location->HitTest(PointT<int>(700, 500), PointT<int>(60, 60), hits, DelveCore::e_HitTestReason_Pointer))
      << "the second point counts as well";
  EXPECT_EQ("cup,wall", Names(hits));
  // Without offsets and with rendering reset, the location has no screen to convert window points.
  // HitTest then returns false, even at 60,60 where cup and wall were hit before.
  screens.screen->levelOffsets.clear();
  location->ResetRendering();
  hits.clear();
  EXPECT_FALSE(
      location->HitTest(PointT<int>(60, 60), PointT<int>(60, 60), hits, DelveCore::e_HitTestReason_Pointer))
      << "nothing without a screen";
  EXPECT_TRUE(hits.empty());
}

// The release walks the hits in order: the first active cover or findable
// search object takes the click.
TEST_F(PointerInputTest, ReleaseClicksTheFirstQualifyingHit) {
  struct Case {
    const char* what;
    std::vector<const char*> active;
    const char* clicked;
    const char* found;
  };
  const Case cases[] = {
      {"nothing qualifies", {}, "null", ""},
      {"the cover in front of its covered object", {"coin"}, "leaves", ""},
      {"a findable object in front of the cover", {"coin", "ring"}, "ring", "ring"},
  };
  for (const Case& c : cases) {
    Reset();
    for (const char* name : c.active)
      Search(name).ActivateForSearch();
    // Drops events from opening and activating, so that the click's own events stand first.
    recorder.events.clear();
    EXPECT_EQ(c.clicked, ClickUp(45, 145)) << c.what;
    std::string found;
    for (const char* name : {"coin", "ring"}) {
      if (Search(name).IsObjectFound())
        found += name;
    }
    EXPECT_EQ(c.found, found) << c.what;
    // Guards the call of front below, which must not be made on an empty list.
    ASSERT_FALSE(recorder.events.empty());
    EXPECT_EQ("clicked", recorder.events.front()) << c.what;
    // The object event names the front hit, ring, in all three rows, even where leaves takes the
    // click or nothing does. It is not the object that ClickUp returns.
    EXPECT_EQ("object ring", recorder.events.at(1)) << c.what;
  }
  Reset();
  Search("coin").ActivateForSearch();
  EXPECT_EQ("leaves", ClickUp(45, 145));
  // Clicking the cover started its removal on the screen. Finishing that effect takes leaves out
  // of the way, so the same point now reaches coin, which is still active; ring lies in front but
  // is not, and is passed over.
  screens.screen->removeCover.back()->Finish();
  EXPECT_EQ("coin", ClickUp(45, 145)) << "with the cover gone the coin is found";
  EXPECT_EQ("ring,wall", Hits(45, 145)) << "and no longer hit";
  recorder.events.clear();
  EXPECT_EQ("null", ClickUp(700, 500));
  // With no hits there is one event and no object event after it.
  EXPECT_EQ(std::vector<std::string>{"clicked nothing"}, recorder.events);
}

// A press picks up the first takeable drag object of the hits; a release
// clicks every passage and returns the later one.
TEST_F(PointerInputTest, PressTakesTheFirstDragAndReleaseEveryPassage) {
  // This drag object refuses to be taken, so the press must pass over it although it comes first.
  // The down event still names all three hits, not just the one picked up.
  const RefCounterPtr<FakeKind> stuck = Fake("stuck", DelveCore::e_LocObjectType_Drag);
  const RefCounterPtr<FakeKind> front = Fake("front", DelveCore::e_LocObjectType_Drag, true);
  const RefCounterPtr<FakeKind> back = Fake("back", DelveCore::e_LocObjectType_Drag, true);
  EXPECT_EQ(front.Get(), location->ClickDown(PointT<int>(5, 5), {stuck, front, back}));
  EXPECT_EQ("down stuck,front,back", recorder.events.back());
  EXPECT_EQ(nullptr, location->ClickDown(PointT<int>(5, 5), {stuck, &Object("wall")}));

  const RefCounterPtr<FakeKind> door = Fake("door", DelveCore::e_LocObjectType_Passage);
  const RefCounterPtr<FakeKind> gate = Fake("gate", DelveCore::e_LocObjectType_Passage);
  // The wall between the passages neither takes the click nor stops the walk. Both passages get
  // one click, and the later one is returned.
  EXPECT_EQ(gate.Get(), location->ClickUp(PointT<int>(5, 6), {door, &Object("wall"), gate}));
  ASSERT_EQ(1u, door->clicks.size());
  ASSERT_EQ(1u, gate->clicks.size());
  EXPECT_EQ(PointT<float>(5, 6), gate->clicks[0]) << "converted by the passage's level";

  // Being active makes ring findable, so it takes the click and the door behind it keeps its
  // single click from before.
  Search("ring").ActivateForSearch();
  EXPECT_EQ(&Object("ring"), location->ClickUp(PointT<int>(45, 145), {&Object("ring"), door}))
      << "a found object ends the click before the passages";
  EXPECT_EQ(1u, door->clicks.size());

  // Without a screen the point cannot be converted, and ClickUp throws before the passage is
  // clicked, so the count stays at 1.
  location->ResetRendering();
  EXPECT_THROW(location->ClickUp(PointT<int>(5, 6), {door}), tsr::Exception)
      << "no screen to convert the click";
  EXPECT_EQ(1u, door->clicks.size());
}

// An item over nothing stays a wrong place; listeners lower the result and
// see the objects under both points once each.
TEST_F(PointerInputTest, AppliedItemsCollectBothPointsAndListenersDecide) {
  EXPECT_EQ(DelveCore::e_InventoryApplyResult_WrongPlace,
            location->ApplyInventory(PointT<int>(700, 500), PointT<int>(700, 500), L"key"));
  // The name list is empty, hence the trailing space after key. The number 4 is the value of
  // WrongPlace, and 0 further down is the value of Accepted.
  EXPECT_EQ((std::vector<std::string>{"applied key ", "result 4"}), recorder.events);

  recorder.events.clear();
  recorder.answer = [](Recorder::ApplyInventoryEvent& event) {
    event.result = DelveCore::e_InventoryApplyResult_Accepted;
  };
  // The first point hits cup and wall, the second ring, coin and wall. The lists are joined in
  // that order and wall keeps its first place, which gives cup, wall, ring, coin.
  EXPECT_EQ(DelveCore::e_InventoryApplyResult_Accepted,
            location->ApplyInventory(PointT<int>(60, 60), PointT<int>(45, 145), L"key"));
  EXPECT_EQ((std::vector<std::string>{"applied key cup,wall,ring,coin", "result 0"}), recorder.events);

  location->ResetRendering();
  recorder.events.clear();
  // Removes the accepting listener, so the result stays at its starting value WrongPlace. Unlike a
  // release on a passage, applying an item without a screen does not throw and still sends its
  // event.
  recorder.answer = nullptr;
  EXPECT_EQ(DelveCore::e_InventoryApplyResult_WrongPlace,
            location->ApplyInventory(PointT<int>(60, 60), PointT<int>(60, 60), L"key"));
  EXPECT_EQ("applied key ", recorder.events.front()) << "nothing is hit without a screen";
}

// The hits are asked from the last to the first: a search object decides
// at once, otherwise the front object, asked last, wins.
TEST_F(PointerInputTest, CursorComesFromTheFrontOrTheFirstSearchObjectReached) {
  std::wstring cursor = L"old";
  std::wstring tooltip;
  // Neither object offers a cursor yet, so the call returns false and leaves the old text alone.
  EXPECT_FALSE(
      location->GetCursor(PointT<int>(45, 145), {&Object("ring"), &Object("wall")}, cursor, tooltip));
  EXPECT_EQ(L"old", cursor);

  // Advice makes the wall offer the interaction cursor. Ring is asked after it but is not active
  // and has nothing to offer, so the wall's cursor stands.
  Object("wall").State().ShowAdvice(true);
  EXPECT_TRUE(location->GetCursor(PointT<int>(45, 145), {&Object("ring"), &Object("wall")}, cursor, tooltip));
  EXPECT_EQ(L"CursorInteraction", cursor);

  // With the task running and ring active, ring now answers as well and its cursor replaces the
  // wall's, which still shows advice.
  location->GameState().SetHOTaskActive(true);
  Search("ring").ActivateForSearch();
  // Set back to a known text, so the check below proves that this call wrote the cursor.
  cursor = L"old";
  EXPECT_TRUE(location->GetCursor(PointT<int>(45, 145), {&Object("ring"), &Object("wall")}, cursor, tooltip));
  EXPECT_EQ(L"", cursor) << "the active search object's plain cursor";
}

} // namespace
