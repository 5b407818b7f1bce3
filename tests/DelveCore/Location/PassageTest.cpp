/*
 * Tests a passage of a location: which picture it shows, how opening and closing animations carry
 * it from state to state, and when it counts as open for cursor, tooltip and highlight. The
 * fixture writes settings and texts into a temporary data directory and then builds a location
 * with one door from generated markup, so the files have to exist before Make runs. Tests change
 * the door through its setters and usually signal a calc of its effects layer, which moves the
 * state machine; some changes show at once. The rendering test prepares its own screen and
 * location, because the highlight emitter is cloned from the screen's objects.
 */
#include "DelveCore/Location/ObjectTestSupport.h"

#include <DelveCore/Game/GameExtraSettingsObserver.h>
#include <DelveCore/Location/LocImage.h>
#include <DelveCore/Location/LocPassage.h>
#include <DelveCore/Location/LocVocabulary.h>
#include <DelveCore/Location/Location.h>

#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

using DelveCore::Location;
using DelveCore::LocPassage;
using tsr::RefCounterPtr;

namespace {

// An animation that ends when the test says so. Starting it counts the start and clears over; it
// does not set over again by itself, so the passage sees it running until the test does.
class ManualAnimation : public DelveCore::LocPassageAnimation {
public:
  void StartAnimation() override {
    ++starts;
    over = false;
  }
  bool IsAnimationOver() const override { return over; }
  void SetExisting(bool value) override { existing = value; }
  bool IsExisting() const override { return existing; }
  int starts = 0;
  // True before the first start, so an animation that has not been started does not look like a
  // running one.
  bool over = true;
  bool existing = false;
};

// The bounds are 100 to 200 and 0 to 100, a square of 100 by 100. The expected emitter scale in
// the rendering test depends on this size.
const std::string c_Rect = "100, 200, 0, 100";

// A passage with open and closed pictures (each may be left out), in a
// location named "garden" whose settings send it to "hall".
std::string PassageLocation(bool open, bool closed) {
  using loctest::Group;
  std::string children;
  // The swing animation sits inside the open picture and holds a single image, so it has one
  // frame. Leaving out the open picture therefore leaves out the opening animation too.
  if (open)
    children += Group("Image", "open", 0, false, c_Rect,
                      Group("Animation", "swing", 0, false, c_Rect,
                            Group("Image", "ajar", 0, false, c_Rect, "<Source>ajar.png</Source>")));
  if (closed)
    children += Group("Image", "closed", 0, false, c_Rect);
  // With neither picture named open or closed, one image has to serve both states.
  if (!open && !closed)
    children += Group("Image", "door picture", 0, false, c_Rect);
  return loctest::Level(Group("LocationPassage", "door", 1, false, c_Rect, children));
}

class PassageTest : public ::testing::Test {
protected:
  // Singletons go first, so that nothing from an earlier test survives into this one. The settings
  // and text files are written before the resource loader is pointed at the directory, and both
  // come before Make, whose location takes its target hall and its cursor from them.
  void SetUp() override {
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
    tsr::ApplicationDataStorage::Instance().SetCustomLocation(temp.WPath() + L"/appdata");
    std::filesystem::create_directories(temp.File("data/GameData/xml/locations"));
    mwtest::WriteFile(
        temp.File("data/GameData/xml/locations/garden_settings.xml"),
        "<Settings><Object1><GotoLocation>hall</GotoLocation><CursorName>CursorPassage</CursorName>"
        "</Object1></Settings>");
    mwtest::WriteFile(temp.File("data/GameData/xml/text_project.xml"),
                      "<Texts><LocationNames><loc_hall><EN>The hall</EN></loc_hall></LocationNames></Texts>");
    tsr::ResourceLoader::Instance().SetDataDirectory(temp.WPath() + L"/data");
    tsr::ResourceLoader::Instance().SetLanguageId(L"EN");
  }
  void TearDown() override {
    // The location is released while the singletons still exist, and the data directory is reset
    // before they are deleted. The raw passage pointer dangles from here on.
    location = nullptr;
    tsr::ResourceLoader::Instance().SetDataDirectory(L"");
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
  }

  // Builds a new location and returns its door in the reset state. The previous location is
  // replaced, so a reference from an earlier call must not be used after the next one. The door is
  // kept as a raw pointer and relies on the location to stay alive; at(0) throws if the location
  // has no objects.
  LocPassage& Make(bool open, bool closed) {
    location = new Location(L"garden", *loctest::LayerTree(PassageLocation(open, closed)), vocabulary);
    std::vector<RefCounterPtr<DelveCore::LocObject>> objects;
    location->GetObjects(objects);
    passage = dynamic_cast<LocPassage*>(objects.at(0).Get());
    passage->ResetGameState();
    return *passage;
  }
  // One step of a sixtieth of a second, signalled to the door's effects layer and not to the root
  // layer. That is enough to move the door's state machine; the test of the door's own animation
  // signals the root layer to let time pass for the frames.
  void Calc() { passage->GetEffectsLayer()->SignalCalcScene(1.0f / 60, false); }
  // Which pictures show: "open", "closed", "both", "none" (one picture counts as open).
  std::string Shown() const {
    // When one picture serves both states, both getters return the same object. The address
    // comparison then keeps closed false, so the answer is open or none and cannot be both.
    const bool open = passage->GetOpenImage().IsVisible();
    const bool closed =
        &passage->GetClosedImage() != &passage->GetOpenImage() && passage->GetClosedImage().IsVisible();
    return open && closed ? "both" : open ? "open" : closed ? "closed" : "none";
  }

  mwtest::TempDir temp;
  RefCounterPtr<const DelveCore::LocVocabulary> vocabulary = new DelveCore::LocVocabulary(L"", false);
  RefCounterPtr<Location> location;
  LocPassage* passage = nullptr;
};

TEST_F(PassageTest, ReadsItsSettingsAndStartsClosed) {
  LocPassage& door = Make(true, true);
  EXPECT_EQ(DelveCore::e_LocObjectType_Passage, door.GetType());
  EXPECT_EQ(L"passage", door.GetTypeName());
  EXPECT_EQ(L"hall", door.GetGotoLocation());
  EXPECT_FALSE(door.IsPassageOpen());
  EXPECT_EQ(DelveCore::e_PassageDisplay_Closed, door.GetDisplayState());
  EXPECT_EQ("closed", Shown());
  EXPECT_EQ(L"open", door.GetOpenImage().GetLayer().GetName(false));
  EXPECT_EQ(L"closed", door.GetClosedImage().GetLayer().GetName(false));
  ASSERT_TRUE(door.GetOpenAnimation());
  // The markup has an animation under the open picture and none under the closed one.
  EXPECT_FALSE(door.GetClosedAnimation());
  std::vector<RefCounterPtr<DelveCore::LocObject>> parts;
  door.Design().GetSubObjects(parts);
  ASSERT_EQ(1u, parts.size()) << "the opening is a location animation";
  EXPECT_EQ(DelveCore::e_LocObjectType_Animation, parts[0]->GetType());
  EXPECT_EQ(L"swing", parts[0]->Design().GetReferenceName(false));
}

TEST_F(PassageTest, ItsOwnAnimationPlaysTheOpening) {
  LocPassage& door = Make(true, true);
  door.SetPassageOpen(true, false);
  Calc();
  EXPECT_EQ(DelveCore::e_PassageDisplay_Opening, door.GetDisplayState());
  EXPECT_TRUE(door.GetOpenAnimation()->IsExisting());
  int frames = 0;
  // The swing has one frame at one frame a second, so steps of 1/60 s should end it after about 60
  // rounds. The bound of 300 stops the loop if the animation does not end, and the check on the
  // frame count then fails instead of the test hanging.
  while (!door.GetOpenAnimation()->IsAnimationOver() && frames < 300) {
    location->GetRootLayer().SignalCalcScene(1.0f / 60, true);
    ++frames;
  }
  EXPECT_NEAR(60, frames, 2) << "one frame at one a second";
  // The loop leaves as soon as the animation reports its end, so the door gets one more calc in
  // which to take notice and move from Opening to Open.
  Calc();
  EXPECT_EQ(DelveCore::e_PassageDisplay_Open, door.GetDisplayState());
  EXPECT_FALSE(door.GetOpenAnimation()->IsExisting());
  EXPECT_EQ("open", Shown());
}

TEST_F(PassageTest, OpeningPlaysTheAnimationBeforeTheOpenPictureShows) {
  LocPassage& door = Make(true, true);
  RefCounterPtr<ManualAnimation> opening = new ManualAnimation;
  RefCounterPtr<ManualAnimation> closing = new ManualAnimation;
  // Replaces the door's own swing animation. The test keeps its own references to both fakes, so
  // it can end them by hand and read their counters.
  door.SetAnimations(opening.Get(), closing.Get());
  door.SetPassageOpen(true, false);
  EXPECT_EQ("closed", Shown()) << "nothing changes before the next calc";
  Calc();
  EXPECT_EQ("none", Shown());
  EXPECT_EQ(DelveCore::e_PassageDisplay_Opening, door.GetDisplayState());
  EXPECT_EQ(1, opening->starts);
  EXPECT_TRUE(opening->existing);
  // The animation is still running, so a second calc changes nothing: the door stays between its
  // pictures and shows neither.
  Calc();
  EXPECT_EQ("none", Shown());
  opening->over = true;
  Calc();
  EXPECT_EQ("open", Shown());
  EXPECT_FALSE(opening->existing);
  EXPECT_EQ(DelveCore::e_PassageDisplay_Open, door.GetDisplayState());

  // Closing, and opening again before the closing animation ends: the running
  // animation finishes first.
  door.SetPassageOpen(false, false);
  Calc();
  EXPECT_EQ(DelveCore::e_PassageDisplay_Closing, door.GetDisplayState());
  // Reopening during the closing animation does not interrupt it. The calc after it ends starts
  // the opening animation for the second time, so the state goes from Closing straight to Opening
  // without resting at Closed.
  door.SetPassageOpen(true, false);
  Calc();
  EXPECT_EQ(DelveCore::e_PassageDisplay_Closing, door.GetDisplayState());
  closing->over = true;
  Calc();
  EXPECT_EQ(2, opening->starts);
  EXPECT_EQ(DelveCore::e_PassageDisplay_Opening, door.GetDisplayState());
}

// Each row builds a new door, applies a change, signals a calc if asked and compares the pictures
// shown. Rows with calc set to false prove that the change is visible without waiting for the
// state machine.
TEST_F(PassageTest, DisplayCases) {
  struct Case {
    const char* what;
    bool openChild, closedChild;
    std::function<void(LocPassage&)> change;
    bool calc;
    std::string shown;
  };
  auto open = [](LocPassage& p) { p.SetPassageOpen(true, false); };
  const Case cases[] = {
      {"without an animation the open picture shows in the same calc", false, true, open, true, "open"},
      {"one picture for both states, opened", false, false, open, true, "open"},
      {"one picture for both states, closed", false, false, [](LocPassage&) {}, true, "open"},
      {"show closed as open changes the display at once", true, true,
       [](LocPassage& p) {
         // The closed door already shows the open picture when it is opened, so the display is
         // right at once and no calc is needed.
         p.SetShowClosedAsOpen(true);
         p.SetPassageOpen(true, false);
       },
       false, "open"},
      {"closed shown as open", true, true, [](LocPassage& p) { p.SetShowClosedAsOpen(true); }, false, "open"},
      {"open shown as closed", true, true,
       [](LocPassage& p) {
         // The door really is open here; the flag set afterwards changes the picture and not the
         // state, which the saved state test checks separately.
         p.SetPassageOpen(true, true);
         p.SetShowOpenAsClosed(true);
       },
       false, "closed"},
      {"a passage that does not exist shows nothing", true, true,
       [](LocPassage& p) {
         p.SetExisting(false);
         p.SetPassageOpen(true, false);
       },
       true, "none"},
      {"a hidden passage shows nothing", true, true,
       [](LocPassage& p) {
         p.SetPassageOpen(true, true);
         p.SetHidden(true);
       },
       true, "none"},
      {"a passage shown again shows its current state", true, true,
       [](LocPassage& p) {
         // The door is opened while hidden, so nothing can be seen of the change. Showing it again
         // brings up the picture of the new state directly, not the one from before it was hidden.
         p.SetHidden(true);
         p.SetPassageOpen(true, false);
         p.SetHidden(false);
       },
       false, "open"},
  };
  for (const Case& c : cases) {
    LocPassage& door = Make(c.openChild, c.closedChild);
    // Takes away the swing animation of doors that have an open picture. With it, an opened door
    // would show no picture after one calc, and the rows would depend on animation time.
    door.SetAnimations(nullptr, nullptr);
    c.change(door);
    if (c.calc)
      Calc();
    EXPECT_EQ(c.shown, Shown()) << c.what;
  }
}

TEST_F(PassageTest, AHiddenPassageKeepsItsStateMachineStill) {
  LocPassage& door = Make(true, true);
  RefCounterPtr<ManualAnimation> opening = new ManualAnimation;
  door.SetAnimations(opening.Get(), nullptr);
  door.SetHidden(true);
  door.SetPassageOpen(true, false);
  // The calc would start the opening animation on a visible door. While hidden, the door keeps
  // both its display state and the animation untouched.
  Calc();
  EXPECT_EQ(0, opening->starts);
  EXPECT_EQ(DelveCore::e_PassageDisplay_Closed, door.GetDisplayState());
  // Showing the door moves the display straight from Closed to Open, with no calc and no Opening
  // state in between.
  door.SetHidden(false);
  EXPECT_EQ(DelveCore::e_PassageDisplay_Open, door.GetDisplayState());
  EXPECT_EQ("open", Shown());
}

TEST_F(PassageTest, SavedStateRoundTrips) {
  LocPassage& door = Make(true, true);
  door.SetPassageOpen(true, true);
  // Two flags are set so that the round trip covers a door whose picture disagrees with its state.
  door.SetShowOpenAsClosed(true);
  RefCounterPtr<tsr::XmlNode> node;
  tsr::XmlFactory::CreateNewRoot(L"Object1", node);
  door.SaveGameState(*node);
  EXPECT_EQ(L"true", node->GetString(L"PassageOpen", L""));
  // Clears the door before loading, so the values checked below can only come from the node.
  door.ResetGameState();
  EXPECT_FALSE(door.IsPassageOpenFlag());
  EXPECT_EQ("closed", Shown());
  door.LoadGameState(*loctest::Settings(node));
  EXPECT_TRUE(door.IsPassageOpenFlag());
  EXPECT_TRUE(door.IsShowOpenAsClosed());
  // The closed picture alone would also fit a door that was not restored. The display state on the
  // next line tells the two apart: the door is open and merely shown as closed.
  EXPECT_EQ("closed", Shown());
  EXPECT_EQ(DelveCore::e_PassageDisplay_Open, door.GetDisplayState());
}

TEST_F(PassageTest, OpenChangesAreReportedOnce) {
  LocPassage& door = Make(true, true);
  struct Listener : DelveCore::LocationEventSink {
    void OnPassageOpenChanged(Location&, LocPassage*) override { ++changes; }
    int changes = 0;
  } listener;
  location->AddSink(listener);
  door.SetPassageOpen(true, false);
  // The door is open already, so this call reports nothing although its second argument differs.
  // Opening and closing give the two expected events, and they arrive without a calc.
  door.SetPassageOpen(true, true);
  door.SetPassageOpen(false, false);
  EXPECT_EQ(2, listener.changes);
  // The listener is a local variable while the location lives until TearDown, so it has to be
  // removed before the test returns.
  location->RemoveSink(listener);
}

TEST_F(PassageTest, CursorAndTooltipOnlyWhileOpenAndActive) {
  LocPassage& door = Make(true, true);
  // The tooltip starts with a marker text because GetTooltipText returns no result: a closed door
  // is recognised by the text staying as it was.
  std::wstring cursor, tooltip = L"unchanged";
  EXPECT_FALSE(door.GetCursor(cursor, false));
  door.GetTooltipText(tooltip);
  EXPECT_EQ(L"unchanged", tooltip);
  door.SetPassageOpen(true, true);
  EXPECT_TRUE(door.GetCursor(cursor, false));
  EXPECT_EQ(L"CursorPassage", cursor);
  door.GetTooltipText(tooltip);
  // The text comes from the entry loc_hall in the fixture's text file, which belongs to the door's
  // target hall, in the language EN.
  EXPECT_EQ(L"The hall", tooltip);

  const struct {
    const char* what;
    std::function<void(DelveCore::LocationGameState&)> block;
  } inactive[] = {
      {"ghost world", [](DelveCore::LocationGameState& s) { s.SetGhostWorld(true); }},
      {"hidden-object task", [](DelveCore::LocationGameState& s) { s.SetHOTaskActive(true); }},
      {"exit blocked", [](DelveCore::LocationGameState& s) { s.SetLocationExitBlock(true, L"", L""); }},
  };
  for (const auto& c : inactive) {
    // Clears the block of the previous row, so that each row tests one cause. The door is then
    // opened before the new block is applied, which means the block alone makes IsPassageOpen
    // false.
    location->GameState().ResetGameState();
    door.SetPassageOpen(true, true);
    c.block(location->GameState());
    EXPECT_FALSE(door.IsPassageOpen()) << c.what;
    // The marker is set again because the tooltip still holds The hall when the first row begins.
    tooltip = L"unchanged";
    door.GetTooltipText(tooltip);
    EXPECT_EQ(L"unchanged", tooltip) << c.what;
    EXPECT_FALSE(door.GetCursor(cursor, false)) << c.what;
  }
}

TEST_F(PassageTest, ASecondInitializeLocationChangesNothing) {
  LocPassage& door = Make(true, true);
  // The door was already initialized when its location was built. The effects layer must stay the
  // same object, since the door's calc signals arrive through it.
  DelveCore::LocLayer* effects = door.GetEffectsLayer();
  loctest::TestHost other(PassageLocation(true, true), L"cellar");
  door.InitializeLocation(other);
  EXPECT_EQ(effects, door.GetEffectsLayer());
  door.SetPassageOpen(true, true);
  EXPECT_TRUE(door.IsPassageOpen()) << "still in its own location";
}

// The scale is the smaller side divided by the size, kept between 1 and the maximum. A size of 0
// gives 1 instead of a division by zero.
TEST(PassageHighlightScale, FollowsTheSmallerSideWithinBounds) {
  struct Case {
    float w, h, size, maxScale, scale;
  };
  // In order: 50/100 is 0.5 and rises to 1; 700/100 is 7 and is cut to 4; 250/100 is 2.5 whichever
  // side is the smaller.
  const Case cases[] = {
      {50, 300, 100, 4, 1},     {900, 700, 100, 4, 4}, {250, 300, 100, 4, 2.5f},
      {300, 250, 100, 8, 2.5f}, {900, 700, 0, 4, 1},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(c.scale, DelveCore::GetPassageHighlightScale(c.w, c.h, c.size, c.maxScale))
        << c.w << "x" << c.h;
}

} // namespace

namespace {

// The highlight emitter comes from the screen's "ActivePassage" template.
TEST(PassageRendering, TheHighlightEmitterIsACloneOfTheScreensTemplate) {
  mwtest::TempDir temp;
  tsr::FrameworkSingletonFactory::DeleteAllObjects();
  tsr::ApplicationDataStorage::Instance().SetCustomLocation(temp.WPath() + L"/appdata");
  loctest::ScreenFixture fixture(temp);
  // The particle file is taken from the build directory, or from the current directory if the
  // variable is not set. The copy throws when the file is missing, which fails the test.
  const char* binary = std::getenv("MW_BINARY_DIR");
  std::filesystem::create_directories(temp.File("data/GameData/particles"));
  std::filesystem::copy_file(std::string(binary ? binary : ".") + "/data/GameData/particles/passage.kiln",
                             temp.File("data/GameData/particles/passage.kiln"));
  mwtest::WriteFile(
      temp.File("data/GameData/xml/project.xml"),
      "<project><Effects><TParticleEmitter><ActivePassage><Source>particles/passage.kiln</Source>"
      "<EmitterName>ActivePassage</EmitterName><Size>25</Size><MaxScale>3</MaxScale></ActivePassage>"
      "</TParticleEmitter></Effects><Empty><TParticleEmitter/></Empty></project>");
  std::filesystem::create_directories(temp.File("data/GameData/xml/locations"));
  // The door starts open after ResetGameState, so the checks on emitting below turn on the
  // highlight and expert mode and not on the door being closed.
  mwtest::WriteFile(temp.File("data/GameData/xml/locations/garden_settings.xml"),
                    "<Settings><Object1><InitiallyOpen>true</InitiallyOpen></Object1></Settings>");
  // Drops cached resources, so the files just written are the ones read from here on.
  tsr::ResourceLoader::Instance().ClearCache();
  const RefCounterPtr<const DelveCore::LocVocabulary> vocabulary = new DelveCore::LocVocabulary(L"", false);
  RefCounterPtr<Location> location =
      new Location(L"garden", *loctest::LayerTree(PassageLocation(true, true)), vocabulary);
  std::vector<RefCounterPtr<DelveCore::LocObject>> objects;
  location->GetObjects(objects);
  LocPassage& door = dynamic_cast<LocPassage&>(*objects.at(0));
  door.ResetGameState();

  // The Empty section has no ActivePassage template, so initializing must throw. ResetRendering
  // then clears the failed attempt before the door is initialized again with the Effects section.
  fixture.screen->extraObjects = tsr::TObjectList::Create(*fixture.screen, tsr::XmlPath(L"project/Empty"),
                                                          tsr::ProgressInfo::NoProgress());
  EXPECT_THROW(door.InitializeRendering(*fixture.screen), tsr::Exception);
  door.ResetRendering();

  fixture.screen->extraObjects = tsr::TObjectList::Create(*fixture.screen, tsr::XmlPath(L"project/Effects"),
                                                          tsr::ProgressInfo::NoProgress());
  door.InitializeRendering(*fixture.screen);
  tsr::TParticleEmitter* emitter = door.GetHighlightEmitter();
  ASSERT_NE(nullptr, emitter);
  // Different addresses show that the door has an emitter of its own, so scaling or stopping it
  // leaves the template alone.
  EXPECT_NE(static_cast<void*>(emitter),
            static_cast<void*>(fixture.screen->extraObjects->GetObjectVector()[0].Get()));
  // 100 by 100 over a size of 25 would be 4; the maximum is 3.
  EXPECT_FLOAT_EQ(3.0f, emitter->GetEmitter().GetScaling());
  EXPECT_TRUE(emitter->GetEmitter().IsEmitting());
  // Not highlighted: the next calc stops it; highlighted and open it emits.
  door.GetEffectsLayer()->SignalCalcScene(1.0f / 60, false);
  EXPECT_FALSE(emitter->GetEmitter().IsEmitting());
  door.SetPassageHighlighted(true);
  door.GetEffectsLayer()->SignalCalcScene(1.0f / 60, false);
  EXPECT_TRUE(emitter->GetEmitter().IsEmitting());
  // The door is still open and highlighted, so expert mode alone stops the emitter. The setting
  // lives in a singleton, which is deleted at the end of the test.
  DelveCore::GameExtraSettingsObserver::Instance().SetExpertMode(true);
  door.GetEffectsLayer()->SignalCalcScene(1.0f / 60, false);
  EXPECT_FALSE(emitter->GetEmitter().IsEmitting()) << "no highlight in expert mode";
  door.ResetRendering();
  EXPECT_EQ(nullptr, door.GetHighlightEmitter());
  // The object list and the location are released before the singletons are deleted. The door
  // reference is dead once the location is gone.
  fixture.screen->extraObjects = nullptr;
  location = nullptr;
  tsr::FrameworkSingletonFactory::DeleteAllObjects();
}

} // namespace
