// Script functions on location objects and the view, called from Lua over
// the demo garden, hall and cellar.
#include "DelveCore/Game/GameScriptFunctionTestSupport.h"

#include <DelveCore/Location/LocDrag.h>
#include <DelveCore/Location/LocDrop.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using DelveCore::LocObject;
using testing::HasSubstr;
using tsr::RefCounterPtr;

// Takes the fixture as it is. Effects that last some time list a waited operation under an id made
// of the effect and the object, such as "move_cup". The tests follow an effect through that id and
// through the alpha, scaling, angle or translation of the object's image.
class ObjectFunctionsTest : public scripttest::ScriptFunctionFixture {};

TEST_F(ObjectFunctionsTest, ObjectsAreFoundByScriptIdAndMissingOnesAreIgnored) {
  Enter(L"garden");
  struct Case {
    const char* chunk;
    const wchar_t* removed; // extract id of the object gone afterwards; null: none
    const wchar_t* location;
  };
  // A script id may be the object's name or its extract id: 'vase' and '~6' mean the same object.
  // The Ex forms look only in the location they name, so the garden's vase is not found in the
  // hall.
  for (const Case& c : std::vector<Case>{
           {"RemoveObject('vase')", L"~6", L""},
           {"RemoveObject('~8')", L"~8", L""},
           {"RemoveObject('lantern')", L"~11", L""},
           {"RemoveObject('nothing')", nullptr, L""},
           {"RemoveObjectEx('hat', 'hall')", L"~7", L"hall"},
           {"RemoveObjectEx('hat', '')", nullptr, L"hall"},
           {"RemoveObjectEx('hat', 'attic')", nullptr, L"hall"},
           {"RemoveObjectEx('vase', 'hall')", nullptr, L"hall"},
       }) {
    SCOPED_TRACE(c.chunk);
    // All objects of the location are compared, not just the expected one, so a call that removes
    // a second object by mistake is noticed too.
    std::vector<RefCounterPtr<LocObject>> objects;
    (c.location[0] ? *state->GetLocationManager().FindLocation(c.location) : *state->GetCurrentLocation())
        .GetObjects(objects);
    // Some objects may not exist to begin with. Their state is noted here, serves as the expected
    // value for the untouched ones, and is put back after the check so that the rows stay
    // independent.
    std::vector<bool> before;
    for (const RefCounterPtr<LocObject>& object : objects)
      before.push_back(object->State().IsExisting());
    EXPECT_EQ("", Run(c.chunk));
    for (size_t i = 0; i < objects.size(); ++i) {
      // The cast below turns the element proxy of std::vector<bool> into a plain bool, which the
      // comparison macro can take and print.
      const bool gone = c.removed && DelveCore::IsObjectScriptId(*objects[i], c.removed);
      EXPECT_EQ(gone ? false : static_cast<bool>(before[i]), objects[i]->State().IsExisting())
          << runnertest::Narrow(objects[i]->Design().GetReferenceName(false));
      objects[i]->State().SetExisting(before[i]);
    }
    EXPECT_FALSE(Waited(L"")) << "nothing to wait for";
  }
  // The arguments after a missing object are never read.
  EXPECT_EQ("", Run("MoveObject('nothing') SwayObject('nothing') DropObject('vase')"));
  // The vase does exist, so this time the missing coordinate is read and reported as argument 2.
  EXPECT_THAT(Run("MoveObject('vase')"), HasSubstr("bad argument #2"));
  EXPECT_THAT(Run("Zoom(2)"), HasSubstr("bad argument #2")) << "Zoom reads all arguments first";
  EXPECT_THAT(Run("RemoveObject()"), HasSubstr("bad argument #1"));
}

TEST_F(ObjectFunctionsTest, RemovingAndDisplayingAtOnceOrFading) {
  Enter(L"garden");
  LocObject& vase = Object(L"vase");
  EXPECT_EQ("", Run("RemoveObject('vase', false)"));
  EXPECT_FALSE(vase.State().IsExisting());
  EXPECT_FALSE(Waited(L""));
  EXPECT_EQ("", Run("DisplayObject('vase', true)"));
  EXPECT_TRUE(vase.State().IsExisting()) << "shown from the start of the fade";
  EXPECT_EQ(0.0f, vase.GetImage()->GetAlpha());
  EXPECT_TRUE(Waited(L""));
  // Alpha must lie strictly between its ends after ten frames; a fade that jumped to the end would
  // pass the first and last checks but not this one.
  Frames(10);
  EXPECT_GT(vase.GetImage()->GetAlpha(), 0.1f);
  EXPECT_LT(vase.GetImage()->GetAlpha(), 0.9f);
  EXPECT_LT(0, FramesUntil([&] { return !Waited(L""); }));
  EXPECT_EQ(1.0f, vase.GetImage()->GetAlpha());

  // Fading out keeps the object existing, because it has to be drawn until the fade is over. The
  // number 1 counts as true.
  EXPECT_EQ("", Run("RemoveObject('vase', 1)"));
  EXPECT_TRUE(vase.State().IsExisting()) << "until the fade is over";
  EXPECT_LT(0, FramesUntil([&] { return !Waited(L""); }));
  EXPECT_FALSE(vase.State().IsExisting());
  EXPECT_EQ(1.0f, vase.GetImage()->GetAlpha()) << "opaque again for a later display";

  // A fade cut short when the loop of play drops its waits.
  LocObject& cup = Object(L"cup");
  EXPECT_EQ("", Run("RemoveObject('cup', true)"));
  Frames(5);
  // Dropping the operation after five frames must still complete it: the cup is gone and its image
  // opaque, or a later display would show it half transparent.
  screen->ClearWaitedOps();
  EXPECT_FALSE(cup.State().IsExisting());
  EXPECT_EQ(1.0f, cup.GetImage()->GetAlpha());

  LocObject& hat = Object(L"hat", L"hall");
  // Hidden directly through its state, so that the display call has something to change.
  hat.State().SetExisting(false);
  EXPECT_EQ("", Run("DisplayObjectEx('hat', 'hall')"));
  EXPECT_TRUE(hat.State().IsExisting()) << "no third argument: at once";
  EXPECT_FALSE(Waited(L""));
  EXPECT_EQ("", Run("RemoveObjectEx('hat', 'hall', true)"));
  EXPECT_FALSE(hat.State().IsExisting()) << "a location not shown cannot fade: at once";
  EXPECT_FALSE(Waited(L"")) << "so nothing waits forever";
}

TEST_F(ObjectFunctionsTest, ASecondMoveReplacesTheWaitForTheFirst) {
  Enter(L"garden");
  LocObject& cup = Object(L"cup");
  const tsr::PointT<float> start = Translation(cup);
  // The last argument is a duration in seconds. Six frames are a tenth of a second, so the cup is
  // far from its target when the second move arrives.
  EXPECT_EQ("", Run("MoveObject('cup', 100, 50, 10)"));
  EXPECT_TRUE(Waited(L"move_cup"));
  Frames(6);
  EXPECT_NE(start.x, Translation(cup).x) << "moving";
  // Both moves use the id "move_cup", so listing the second drops the first, which then sets the
  // cup to (100, 50). From there the new move takes half a second, 30 frames, to (-40, 20).
  EXPECT_EQ("", Run("MoveObject('cup', -40, 20, 0.5)"));
  EXPECT_EQ(100.0f, Translation(cup).x) << "the first move was put at its end when its wait went";
  EXPECT_EQ(50.0f, Translation(cup).y);
  EXPECT_NEAR(30, FramesUntil([&] { return !Waited(L"move_cup"); }), 2)
      << "the wait on the object's moves ends with the second one";
  EXPECT_EQ(-40.0f, Translation(cup).x);
  EXPECT_EQ(20.0f, Translation(cup).y);

  // Onto another object's pivot; a missing target moves nothing.
  EXPECT_EQ("", Run("MoveObjectByObject('cup', 'nothing', 1)"));
  EXPECT_FALSE(Waited(L"move_cup"));
  // Clears the translation the moves above left, so the next call starts from the cup's own place.
  cup.GetImage()->Placement().SetTranslation(0, 0);
  // Without a duration the pivots agree right after the call, although the operation stays listed.
  EXPECT_EQ("", Run("MoveObjectByObject('cup', 'vase')"));
  EXPECT_TRUE(Waited(L"move_cup"));
  EXPECT_EQ(Object(L"vase").Settings().GetPivot().x, cup.Settings().GetPivot().x);
  EXPECT_EQ(Object(L"vase").Settings().GetPivot().y, cup.Settings().GetPivot().y);
}

TEST_F(ObjectFunctionsTest, EffectsWithoutTimeEndAtOnceAndAnEndlessSwayWaitsUntilCancelled) {
  Enter(L"garden");
  LocObject& vase = Object(L"vase");
  struct Case {
    const char* chunk;
    const wchar_t* id;
    std::function<float()> value;
    float expected;
  };
  // Left out, zero and negative durations are treated alike: the value is final when the call
  // returns. It is read through a function because it must be taken after the chunk has run, not
  // when the row is built.
  for (const Case& c : std::vector<Case>{
           {"ZoomObject('vase', 1.5)", L"zoom_vase", [&] { return vase.GetImage()->GetScaling().x; }, 1.5f},
           {"FadeObject('vase', 0.25, 0)", L"fade_vase", [&] { return vase.GetImage()->GetAlpha(); }, 0.25f},
           {"RotateObject('vase', 30, -1)", L"rotate_vase",
            [&] { return vase.GetImage()->GetRotationAngle(); }, 30.0f},
       }) {
    SCOPED_TRACE(c.chunk);
    EXPECT_EQ("", Run(c.chunk));
    EXPECT_FLOAT_EQ(c.expected, c.value());
    EXPECT_TRUE(Waited(c.id)) << "listed, and over at the next frame";
    Frame();
    EXPECT_FALSE(Waited(L""));
  }
  // The last row left the vase at 30 degrees, and the sway below is measured from zero.
  vase.GetImage()->SetRotationAngle(0.0f);
  // A period under one second counts as one: 10 degrees to each side, 40 a second.
  EXPECT_EQ("", Run("SwayObject('vase', 10, 0.2)"));
  // Six frames are a tenth of a second. One period goes 10 degrees out, 20 across and 10 back, so
  // 40 degrees in its second and about 4 by now.
  Frames(6);
  EXPECT_NEAR(4.0f, vase.GetImage()->GetRotationAngle(), 0.2f);
  Frames(600);
  EXPECT_TRUE(Waited(L"sway_vase")) << "a sway without time never ends";
  screen->CancelWaitedOp(L"sway_vase");
  EXPECT_FALSE(Waited(L""));
}

TEST_F(ObjectFunctionsTest, AdviceTakesTheTruthOfItsFlag) {
  Enter(L"garden");
  LocObject& vase = Object(L"vase");
  struct Case {
    const char* chunk;
    bool advice;
  };
  // A flag that is left out counts as true but an explicit nil as false, so the function has to
  // tell the number of arguments apart, not just their values.
  for (const Case& c : std::vector<Case>{{"ShowObjectAdvice('vase')", true},
                                         {"ShowObjectAdvice('vase', false)", false},
                                         {"ShowObjectAdvice('vase', 0)", true},
                                         {"ShowObjectAdvice('vase', nil)", false},
                                         {"ShowObjectAdvice('vase', '')", true}}) {
    SCOPED_TRACE(c.chunk);
    // Set to the opposite first, so that each row has to change the state in order to pass.
    vase.State().ShowAdvice(!c.advice);
    EXPECT_EQ("", Run(c.chunk));
    EXPECT_EQ(c.advice, vase.State().IsAdviceShown());
  }
  LocObject& hat = Object(L"hat", L"hall");
  EXPECT_EQ("", Run("ShowObjectAdviceEx('hat', 'hall', 0) ShowObjectAdvice('nothing')"));
  EXPECT_TRUE(hat.State().IsAdviceShown());
}

TEST_F(ObjectFunctionsTest, CollectingDroppingAndActivating) {
  Enter(L"hall");
  LocObject& hat = Object(L"hat");
  hat.State().SetExisting(false);
  // With false the hat is found but kept out of the inventory; it also exists again after the
  // call, though it was hidden before. For the book below the argument is left out, and the
  // inventory is the default.
  EXPECT_EQ("", Run("CollectObject('hat', false)"));
  EXPECT_TRUE(hat.State().IsExisting());
  EXPECT_TRUE(hat.State().IsObjectFound());
  EXPECT_FALSE(hat.IsCollectIntoInventory());
  LocObject& book = Object(L"book");
  EXPECT_EQ("", Run("CollectObject('book')"));
  EXPECT_TRUE(book.State().IsObjectFound());
  EXPECT_TRUE(book.IsCollectIntoInventory()) << "the vanished book becomes an inventory item";

  auto& shelf = dynamic_cast<DelveCore::LocDrop&>(Object(L"1"));
  EXPECT_FALSE(shelf.IsFilled());
  // The filled state is a text, searched here for the name of the dropped item. The second call
  // goes to the hat and must pass without an error.
  EXPECT_EQ("", Run("DropObject('1', 'red') DropObject('hat', 'red')"));
  EXPECT_NE(std::wstring::npos, shelf.GetSelectedPosition().GetFilledState().find(L"red"))
      << runnertest::Narrow(shelf.GetSelectedPosition().GetFilledState());
  EXPECT_EQ("", Run("UndropObject('1', 'red')"));
  EXPECT_EQ(std::wstring::npos, shelf.GetSelectedPosition().GetFilledState().find(L"red"));

  auto& red = dynamic_cast<DelveCore::LocDrag&>(Object(L"~12"));
  EXPECT_FALSE(red.IsActiveForSearch());
  EXPECT_EQ("", Run("ActivateObject('~12') ActivateObject('hat')"));
  EXPECT_TRUE(red.IsActiveForSearch());
}

TEST_F(ObjectFunctionsTest, ParallaxAndTheViewImmediateOrWaited) {
  Enter(L"garden");
  EXPECT_EQ("", Run("parallax = IsWithParallax()"));
  EXPECT_EQ("true", Global("parallax"));
  DelveCore::LocationScreen& view = *runner->GetCurrentLocationScreen();
  struct Case {
    const char* chunk;
    const wchar_t* waited; // null: nothing listed
  };
  // The two functions use different words for an immediate change: Zoom takes 'instance' and
  // EnsureVisible 'instant'. The word of the other function gives a gradual change with a wait, as
  // do other words.
  for (const Case& c : std::vector<Case>{{"Zoom(2, 'vase', 'instance')", nullptr},
                                         {"Zoom(2, 'vase')", L""},
                                         {"Zoom(2, 'vase', 'instant')", L""},
                                         {"Zoom(2, 'nothing', 'slow')", nullptr},
                                         {"EnsureVisible('~16', 'instant')", nullptr},
                                         {"EnsureVisible('~16', 'instance')", L"location_scroll"},
                                         {"EnsureVisible('~16', 'fast')", L"location_scroll"},
                                         {"EnsureVisible('nothing')", nullptr}}) {
    SCOPED_TRACE(c.chunk);
    // Each row starts from zoom 1 and a centred view with no waits. The extra frame lets this take
    // effect before the first measurement.
    view.SetZoomByObject(1.0f, Object(L"vase"), DelveCore::e_ViewChangeSpeed_Immediate);
    view.ScrollToCenter();
    screen->ClearWaitedOps();
    Frame();
    const float zoom = view.GetZoom();
    // Scrolling leaves the zoom as it is, so a fixed world point is followed as well: if its
    // window x differs afterwards, the view has moved.
    const tsr::PointT<int> door =
        view.GetLevelCoordConv(2).WorldToWindow(tsr::PointT<float>(3430.0f, 460.0f));
    EXPECT_EQ("", Run(c.chunk));
    EXPECT_EQ(c.waited != nullptr, Waited(L""));
    if (c.waited) {
      EXPECT_TRUE(Waited(c.waited));
      EXPECT_LT(0, FramesUntil([&] { return !Waited(L""); })) << "over when the view has changed";
    }
    const tsr::PointT<int> doorAfter =
        view.GetLevelCoordConv(2).WorldToWindow(tsr::PointT<float>(3430.0f, 460.0f));
    const bool changed = view.GetZoom() != zoom || doorAfter.x != door.x;
    // Only the rows naming the missing object may leave both measurements unchanged.
    EXPECT_EQ(std::string(c.chunk).find("nothing") == std::string::npos, changed);
  }

  Enter(L"cellar");
  EXPECT_EQ("", Run("parallax = IsWithParallax() EnsureVisible('~10')"));
  EXPECT_EQ("false", Global("parallax"));
  EXPECT_FALSE(Waited(L"")) << "no scroll without parallax";
}

} // namespace
