// The level script's "On..." callbacks over the demo locations: how an
// applied item is answered, arming asked, drops and inventory changes
// reported, and that an error in a callback ends the run.
#include "DelveCore/Game/GameScriptFunctionTestSupport.h"

#include <DelveCore/Game/Equipment.h>
#include <DelveCore/Game/GameScriptCallbacks.h>
#include <DelveCore/Game/Inventory.h>
#include <DelveCore/Game/InventoryComposer.h>
#include <DelveCore/Level/LevelScript.h>
#include <DelveCore/Location/LocAnimation.h>
#include <DelveCore/Location/LocAnimationCase.h>
#include <DelveCore/Location/LocDrag.h>
#include <DelveCore/Location/LocDrop.h>
#include <DelveCore/Location/LocObjectDesign.h>
#include <DelveCore/Location/LocObjectSettings.h>

#include <Tessera/Nucleus/Exception.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using DelveCore::e_InventoryApplyResult;
using tsr::RefCounterPtr;

// A test defines Lua callbacks with Run, then drives the C++ side, such as a drop or a click, and
// reads what the callbacks noted back with Global. The GameScriptCallbacks object is the link
// between the two and must exist while the game is driven.
class ScriptCallbacksTest : public scripttest::ScriptFunctionFixture {
protected:
  void TearDown() override {
    // The callbacks are tied to the machine's Lua state and to the game state, so they must go
    // before the base fixture takes those down.
    callbacks.reset();
    ScriptFunctionFixture::TearDown();
  }
  // Enters the location with the callbacks attached to the script's state.
  DelveCore::Location& EnterWithCallbacks(const std::wstring& name) {
    // The callbacks of an earlier call are dropped before the location is entered, and new ones
    // are bound to the Lua state the machine has afterwards. A test may therefore call this once
    // per case.
    callbacks.reset();
    DelveCore::Location& location = Enter(name);
    callbacks = std::make_unique<DelveCore::GameScriptCallbacks>(machine->GetState(), *state);
    return location;
  }
  // The window point of the middle of the object's design.
  tsr::PointT<int> WindowPoint(const DelveCore::LocObject& object) const {
    // The point goes through the converter of the object's own parallax level, since layers of
    // different levels can lie differently in the window. It needs the current location screen, so
    // a location must have been entered.
    const tsr::RectT<float> r = object.Design().GetPosition();
    return runner->GetCurrentLocationScreen()
        ->GetLevelCoordConv(object.Design().GetParallaxLevel())
        .WorldToWindow(tsr::PointT<float>((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  }
  std::vector<std::string> ScriptRemarks() const {
    std::vector<std::string> own;
    // Remarks of the game's common classes are recorded with the prefix "common/", which is 7
    // characters long. They are left out so that the tests compare only what the script asked for.
    for (const std::string& remark : factory->made->remarks)
      if (remark.compare(0, 7, "common/") != 0)
        own.push_back(remark);
    return own;
  }

  std::unique_ptr<DelveCore::GameScriptCallbacks> callbacks;
};

// The garden's well and vase answer as the table says; "targets" records
// each call's target name.
TEST_F(ScriptCallbacksTest, AnAppliedItemTakesTheBestAnswerAndTheRemarkThatGoesWithIt) {
  struct Case {
    const char* answers; // Lua table body: target name -> answer; empty: no callback
    bool both;           // the well's point and the vase's point
    bool empty;          // a point on plain scenery
    e_InventoryApplyResult result;
    const char* targets;
    std::vector<std::string> remarks;
  };
  // The rows fix the ranking: accepted beats failed, and both failed and failedsilent beat
  // wrongitem, whichever object gave the answer. The remark may come from the losing object: in
  // the third row the vase's "failed" decides, yet the well's r3 is shown. An accepted item shows
  // no remark, so r2 is dropped. An unknown word counts as the wrong place but keeps its remark,
  // while a number gives the wrong place and no remark.
  const std::vector<Case> cases = {
      {"well = 'wrongitem, r1'",
       false,
       false,
       DelveCore::e_InventoryApplyResult_WrongItem,
       "well;",
       {"r1 0 0"}},
      {"well = 'failed, r2', vase = 'accepted'",
       true,
       false,
       DelveCore::e_InventoryApplyResult_Accepted,
       "well;vase;",
       {}},
      {"well = 'wrongitem, r3', vase = 'failed'",
       true,
       false,
       DelveCore::e_InventoryApplyResult_Failed,
       "well;vase;",
       {"r3 0 0"}},
      {"well = 'failedsilent', vase = 'wrongitem, r4'",
       true,
       false,
       DelveCore::e_InventoryApplyResult_FailedSilent,
       "well;vase;",
       {"r4 0 0"}},
      {"well = 'nonsense, r5'",
       false,
       false,
       DelveCore::e_InventoryApplyResult_WrongPlace,
       "well;",
       {"r5 0 0"}},
      {"well = 12", false, false, DelveCore::e_InventoryApplyResult_WrongPlace, "well;", {}},
      {"[''] = 'failedsilent'", false, true, DelveCore::e_InventoryApplyResult_FailedSilent, ";", {}},
      {"", true, false, DelveCore::e_InventoryApplyResult_WrongPlace, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    // The location is entered anew for each row. The last row defines no callback and expects no
    // call, so a function defined by an earlier row must not linger.
    DelveCore::Location& garden = EnterWithCallbacks(L"garden");
    // The interface double lives through all the rows, so the remarks of the row before are
    // removed.
    factory->made->remarks.clear();
    ASSERT_EQ("", Run(std::string("targets = '' answers = {") + c.answers + "}"));
    if (*c.answers) {
      ASSERT_EQ("", Run("function OnInventoryApplied(item, target) targets = targets .. target .. ';' "
                        "return answers[target] end"));
    }
    const tsr::PointT<int> well = WindowPoint(Object(L"well"));
    // With two different points both objects are asked in turn and targets reads "well;vase;". The
    // same point given twice asks the well once, so it reads "well;".
    const tsr::PointT<int> second = c.both ? WindowPoint(Object(L"vase")) : well;
    // A point on the sky still calls the script. The lone ";" that the row expects shows that the
    // target came without a name.
    const tsr::PointT<int> first = c.empty ? WindowPoint(Object(L"sky")) : well;
    EXPECT_EQ(c.result, garden.ApplyInventory(first, c.empty ? first : second, L"rope"));
    EXPECT_EQ(c.targets, Global("targets"));
    EXPECT_EQ(c.remarks, ScriptRemarks());
  }
}

TEST_F(ScriptCallbacksTest, ArmingIsAskedOnlyBeforeTheItemIsOn) {
  struct Case {
    const char* callback;
    bool armed;
  };
  // The answer is read as Lua reads a condition: nil and false refuse, and another value such as
  // 'yes' allows. Without a callback the item may be armed.
  for (const Case& c : {Case{"", true}, Case{"return nil", false}, Case{"return false", false},
                        Case{"return true", true}, Case{"return 'yes'", true}}) {
    SCOPED_TRACE(c.callback);
    // The flashlight is wanted in the cellar at night only.
    EnterWithCallbacks(L"cellar").GameState().SetNight(true);
    DelveCore::Equipment& equipment = *state->GetEquipment();
    // The game state outlives each case, so the flashlight is taken away and added again. It then
    // starts unarmed, whatever the case before did.
    equipment.RemoveItem(L"flashlight");
    ASSERT_TRUE(equipment.AddItem(L"flashlight"));
    ASSERT_EQ("", Run("asked = 0 changed = ''"));
    if (*c.callback) {
      ASSERT_EQ("", Run(std::string("function OnEquipmentActivating(item) asked = asked + 1 ") + c.callback +
                        " end"));
    }
    ASSERT_EQ("", Run("function OnEquipmentActiveChanged(item) changed = changed .. item .. ';' end"));
    EXPECT_EQ(c.armed, equipment.SetItemActive(L"flashlight", true));
    EXPECT_EQ(c.armed, equipment.IsItemActive(L"flashlight"));
    EXPECT_EQ(*c.callback ? "1" : "0", Global("asked")) << "asked once, in the first phase";
    // The change is reported only when the item was really armed; a refusal leaves no trace here.
    EXPECT_EQ(c.armed ? "flashlight;" : "", Global("changed"));
    if (c.armed) {
      // Disarming is never asked.
      DelveCore::EquipmentEventSink::ActiveChangingEvent off;
      // The event is made by hand with only the name filled in and goes straight to the callbacks,
      // so nothing but their own decision is tested. The count in asked must stay as it was and
      // the event must not be cancelled.
      off.itemName = L"flashlight";
      callbacks->OnEquipmentItemActiveChanging(equipment, &off);
      EXPECT_FALSE(off.cancel);
      EXPECT_EQ(*c.callback ? "1" : "0", Global("asked"));
    }
  }
}

TEST_F(ScriptCallbacksTest, ADropThatFillsItsTargetReportsBothObjectsDraggedFirst) {
  DelveCore::Location& hall = EnterWithCallbacks(L"hall");
  // Returning true from OnObjectWrongDrop tells the location that the script has dealt with the
  // drop, which is why the wrong drop below still succeeds.
  ASSERT_EQ(
      "", Run("found = '' function OnObjectFound(name) found = found .. name .. ';' end "
              "function OnObjectWrongDrop(dragged, under) wrong = dragged .. '>' .. under return true end"));
  std::vector<RefCounterPtr<DelveCore::LocObject>> objects;
  hall.GetObjects(objects);
  // Looking up a layer that does not exist yields null, and the cast of null is null again, so a
  // wrong name is caught by the one assertion after the casts.
  std::map<std::wstring, DelveCore::LocObject*> byLayer;
  for (const RefCounterPtr<DelveCore::LocObject>& object : objects)
    byLayer[object->Design().GetReferenceName(false)] = object.Get();
  auto* blue = dynamic_cast<DelveCore::LocDrag*>(byLayer[L"2blue"]);
  auto* red = dynamic_cast<DelveCore::LocDrag*>(byLayer[L"1red"]);
  auto* shelf1 = dynamic_cast<DelveCore::LocDrop*>(byLayer[L"1"]);
  auto* shelf2 = dynamic_cast<DelveCore::LocDrop*>(byLayer[L"2"]);
  ASSERT_TRUE(blue && red && shelf1 && shelf2);
  // The callbacks are given script names, not layer names such as 2blue, so the expected texts are
  // built from the settings.
  const std::string blueName = runnertest::Narrow(blue->Settings().GetScriptName());
  const std::string redName = runnertest::Narrow(red->Settings().GetScriptName());

  // The red book on the blue one's shelf: the script takes the wrong drop over.
  EXPECT_TRUE(hall.Drop(WindowPoint(*shelf2), *red));
  // The dragged object comes first and the one under it second. A drop taken over in this way does
  // not count as a find, so found stays empty.
  EXPECT_EQ(redName + ">" + runnertest::Narrow(shelf2->Settings().GetScriptName()), Global("wrong"));
  EXPECT_EQ("", Global("found"));
  // The red book on the first shelf leaves it waiting for the green one.
  ASSERT_TRUE(hall.Drop(WindowPoint(*shelf1), *red));
  // Only the dragged book is reported, because a shelf that still waits for another book has not
  // been found yet.
  EXPECT_EQ(redName + ";", Global("found"));
  // The blue one alone fills the second shelf.
  ASSERT_EQ("", Run("found = ''"));
  ASSERT_TRUE(hall.Drop(WindowPoint(*shelf2), *blue));
  EXPECT_TRUE(shelf2->IsFilled());
  // Filling the shelf reports two finds from a single drop: first the book, then the shelf itself.
  EXPECT_EQ(blueName + ";" + runnertest::Narrow(shelf2->Settings().GetScriptName()) + ";", Global("found"));
}

TEST_F(ScriptCallbacksTest, ClicksFindsAndAnimationsReachTheirCallbacks) {
  DelveCore::Location& garden = EnterWithCallbacks(L"garden");
  ASSERT_EQ("", Run("log = '' "
                    "function OnObjectClickDown(name) log = log .. 'down:' .. name .. ';' end "
                    "function OnLocationClicked(empty) log = log .. 'click:' .. tostring(empty) .. ';' end "
                    "function OnObjectClicked(name) log = log .. 'on:' .. name .. ';' end "
                    "function OnObjectFound(name) log = log .. 'found:' .. name .. ';' end "
                    "function OnAnimationOver(name) log = log .. 'over:' .. name .. ';' end"));
  const tsr::PointT<int> well = WindowPoint(Object(L"well"));
  DelveCore::Location::HitList hits;
  ASSERT_TRUE(garden.HitTest(well, well, hits, DelveCore::e_HitTestReason_Pointer));
  // Press and release get the same hit list, so the order expected below can be taken from it.
  garden.ClickDown(well, hits);
  garden.ClickUp(well, hits);
  // Each object under the pointer, in hit order, for the press and for the click.
  std::string down;
  std::string clicked;
  for (const RefCounterPtr<DelveCore::LocObject>& hit : hits) {
    down += "down:" + runnertest::Narrow(hit->Settings().GetScriptName()) + ";";
    clicked += "on:" + runnertest::Narrow(hit->Settings().GetScriptName()) + ";";
  }
  // The press names each object first. Then comes one report for the location, with false because
  // the click landed on something, and after it the objects once more as clicked.
  EXPECT_EQ(down + "click:false;" + clicked, Global("log"));

  // What the location passes on through the game state's relay.
  ASSERT_EQ("", Run("log = ''"));
  // The events are signalled by hand on the game state's own source, with the garden as sender.
  // This tests the way from the relay to the script without having to play an animation to its
  // end.
  tsr::EventSourceT<DelveCore::LocationEventSink>& events = state->GetLocationEvents();
  events.Signal(&DelveCore::LocationEventSink::OnObjectVanished, garden, &Object(L"vase"));
  auto& bird = dynamic_cast<DelveCore::LocAnimation&>(Object(L"~17"));
  DelveCore::LocAnimationCase* main = &bird.MainCase();
  events.Signal(&DelveCore::LocationEventSink::OnAnimationOver, garden, main);
  // A vanished object is reported as found. An animation is named by its object and its case,
  // joined by a slash, so that a script can tell the cases of one object apart.
  EXPECT_EQ("found:vase;over:" + runnertest::Narrow(bird.Settings().GetScriptName()) + "/" +
                runnertest::Narrow(main->GetName()) + ";",
            Global("log"));
}

TEST_F(ScriptCallbacksTest, InventoryChangesReachTheirCallbacks) {
  EnterWithCallbacks(L"garden");
  ASSERT_EQ("", Run("log = '' "
                    "function OnInventoryItemAdd(item) log = log .. '+' .. item end "
                    "function OnInventoryItemRemove(item) log = log .. '-' .. item end "
                    "function OnInventoryFailCombine(a, b) log = log .. '!' .. a .. '/' .. b end "
                    "function OnEquipmentItemAdd(item) log = log .. '=' .. item end"));
  DelveCore::Inventory& inventory = *state->GetInventory();
  ASSERT_TRUE(inventory.AddItem(L"rope"));
  ASSERT_TRUE(inventory.AddItem(L"battery"));
  DelveCore::InventoryCombineResult result;
  // The two items do not combine. The script hears of the attempt with both names in the order
  // given, and both items stay, as the removal of the rope afterwards shows.
  EXPECT_FALSE(inventory.CombineItems(L"rope", L"battery", result));
  EXPECT_LE(0, inventory.RemoveItem(L"rope"));
  // Taken away first so that the call below has something to add. The log has no entry for this
  // step, as the script defines no callback for equipment being removed.
  state->GetEquipment()->RemoveItem(L"spiritgoggles");
  ASSERT_TRUE(state->GetEquipment()->AddItem(L"spiritgoggles"));
  EXPECT_EQ("+rope+battery!rope/battery-rope=spiritgoggles", Global("log"));

  // Once the callbacks are gone the script hears nothing.
  callbacks.reset();
  ASSERT_TRUE(inventory.AddItem(L"hook"));
  EXPECT_EQ("+rope+battery!rope/battery-rope=spiritgoggles", Global("log"));
}

// Here the test makes no callbacks of its own: the run creates them and ends them.
class ScriptCallbackRunTest : public gamedemo::GameDemoFixture {};

// A run whose callback raises ends with the error as a script error; the
// callbacks are gone with the run.
TEST_F(ScriptCallbackRunTest, ACallbackThatRaisesEndsTheRunAsAScriptError) {
  // WaitForever keeps the script waiting, so the run cannot end by itself and only the raised
  // error can stop it.
  state->GetCurrentLevel()->SetLuaScript(
      L"function OnInventoryItemAdd(item) error('no ' .. item .. ' here') end WaitForever()");
  int frame = 0;
  std::wstring error;
  try {
    // The function is called once per frame. The rope is added on the third, when the run is well
    // under way.
    RunWith([&] {
      if (++frame == 3)
        state->GetInventory()->AddItem(L"rope");
    });
  } catch (const tsr::Exception& e) {
    error = e.GetText();
  }
  EXPECT_EQ(3, frame) << "the error ended the run at once";
  // If nothing was thrown, error is still empty and the search fails, so a run that swallowed the
  // error does not pass.
  EXPECT_NE(std::wstring::npos, error.find(L"no rope here")) << runnertest::Narrow(error);
  EXPECT_NO_THROW(state->GetInventory()->AddItem(L"hook")) << "no callback outside a run";
}

} // namespace
