// The inventory strip: inserting, removing, combining, saving and loading.
#include "DelveCore/Game/InventoryTestSupport.h"

#include <DelveCore/Game/Inventory.h>
#include <DelveCore/Location/Location.h>

#include <gtest/gtest.h>

namespace {

using DelveCore::Inventory;
using DelveCore::InventoryCombineResult;
using invtest::FailInfo;
using invtest::Item;
using invtest::Recipe;
using tsr::RefCounterPtr;

// Builds an inventory from definitions written as XML text and checks it from three sides: the
// return values, the items held in order, and the recorded events or log lines. Each test first
// puts the strip into a known state, mostly through Hold, and then makes the calls it is about.
// Combining and inserting are separate steps: CombineItems removes the consumed sources and
// reports a result with an index, and the caller passes both to InsertItem. Equipment items take
// the same way in but end up in the equipment, so the strip stays unchanged.
const char* const c_Simple = "<Custom>true</Custom>";

class InventoryTest : public invtest::DataFolder {
protected:
  // The definition and location files must be written before MakeInventory, which builds the
  // inventory from them. "coin" has no definition here; it becomes an item through the garden's
  // inventory object. One recorder listens to inventory and equipment, so their events share one
  // list in the order they happened.
  void SetUp() override {
    DataFolder::SetUp();
    Definitions(Item("a", c_Simple) + Item("b", c_Simple) + Item("c", c_Simple) + Item("d", c_Simple) +
                    Item("e", c_Simple) + Item("goggles", "<Equipment>true</Equipment>") +
                    Recipe("keep2", "c", "a", true, false) + Recipe("both", "a", "d") +
                    Recipe("keep1", "b", "c", false, true) + Recipe("keepboth", "e", "a", false, false) +
                    Recipe("light", "b", "d", true, true, "<Equipment>true</Equipment>"),
                FailInfo("a", "b", "Fail/AB"));
    Locations({{"garden", invtest::InventoryLayers({{"coin", 1}})}});
    inventory = MakeInventory();
    inventory->AddSink(events);
    inventory->GetEquipment().AddSink(events);
  }
  // The recorder is taken off both senders while the inventory, through which the equipment is
  // reached, still exists.
  void TearDown() override {
    inventory->RemoveSink(events);
    inventory->GetEquipment().RemoveSink(events);
    inventory = nullptr;
    DataFolder::TearDown();
  }
  // Fills the strip in the given order and then forgets the events of doing so, so a test sees
  // only its own. A failed assertion here leaves Hold but not the calling test.
  void Hold(const std::vector<std::wstring>& names) {
    inventory->ResetGameState();
    for (const std::wstring& name : names)
      ASSERT_TRUE(inventory->AddItem(name));
    events.events.clear();
  }

  RefCounterPtr<Inventory> inventory;
  invtest::EventRecorder events;
};

TEST_F(InventoryTest, CombineRemovesConsumedSourcesAndGivesTheInsertIndex) {
  // Source 1 and source 2 are those of the recipe, whichever way round the names are passed: "a"
  // with "c" finds keep2, whose source 1 is c. The index is taken after source 1 has been dealt
  // with: it is source 2's place if that goes, or one behind it if it stays. In the keep1 case c
  // is source 2 and stands at 0, so the index is 0.
  const struct {
    std::vector<std::wstring> held;
    const wchar_t* first;
    const wchar_t* second;
    const wchar_t* result;
    int index;
    std::vector<std::wstring> after;
  } cases[] = {
      // Source 1 goes from position 2, source 2 stays at 0: right behind it.
      {{L"a", L"b", L"c"}, L"a", L"c", L"keep2", 1, {L"a", L"b"}},
      // Both go, from 0 and 3: the second is then found at 2.
      {{L"a", L"b", L"c", L"d"}, L"d", L"a", L"both", 2, {L"b", L"c"}},
      // Source 1 stays, source 2 goes from 1.
      {{L"c", L"b", L"a"}, L"b", L"c", L"keep1", 0, {L"b", L"a"}},
      // Neither goes: behind source 2.
      {{L"e", L"b", L"a"}, L"e", L"a", L"keepboth", 3, {L"e", L"b", L"a"}},
  };
  for (const auto& c : cases) {
    Hold(c.held);
    InventoryCombineResult result;
    // Old text is put in to show that a successful combination clears it.
    result.failTextId = L"stale";
    ASSERT_TRUE(inventory->CombineItems(c.first, c.second, result)) << c.result;
    ASSERT_TRUE(result.item);
    EXPECT_EQ(c.result, result.item->GetName());
    EXPECT_EQ(c.index, result.index) << c.result;
    EXPECT_EQ(L"", result.failTextId);
    EXPECT_EQ(c.after, inventory->GetItems()) << c.result;
    // The caller adds the result.
    EXPECT_TRUE(inventory->InsertItem(result.item->GetName(), result.index));
    EXPECT_EQ(c.result, inventory->GetItems()[static_cast<size_t>(c.index)]);
  }
}

TEST_F(InventoryTest, CombiningNeedsBothSourcesHeld) {
  for (const std::vector<std::wstring>& held :
       {std::vector<std::wstring>{}, std::vector<std::wstring>{L"a"}, std::vector<std::wstring>{L"d"}}) {
    Hold(held);
    InventoryCombineResult result;
    // With a source not held the call stops early: it changes nothing and sends no event, not even
    // the failure event, and only the log tells why.
    EXPECT_FALSE(inventory->CombineItems(L"a", L"d", result));
    EXPECT_FALSE(result.item);
    EXPECT_EQ(-1, result.index);
    EXPECT_EQ(held, inventory->GetItems());
    EXPECT_TRUE(events.events.empty());
  }
  EXPECT_NE(std::string::npos, Log().find("Combining 'a' with 'd': both must be held."));
}

TEST_F(InventoryTest, AFailedCombinationSignalsAndCarriesTheFailText) {
  Hold({L"a", L"b", L"c"});
  InventoryCombineResult result;
  EXPECT_FALSE(inventory->CombineItems(L"b", L"a", result));
  EXPECT_EQ(L"Fail/AB", result.failTextId);
  // The fail info is defined once, for a with b, and is found in either order, while the event
  // keeps the order of the call.
  EXPECT_FALSE(inventory->CombineItems(L"a", L"b", result));
  EXPECT_EQ(L"Fail/AB", result.failTextId);
  // The same result object still holds "Fail/AB" from the call before, so the empty text shows
  // that it is reset each time.
  EXPECT_FALSE(inventory->CombineItems(L"b", L"b", result));
  EXPECT_EQ(L"", result.failTextId) << "no fail info for this pair";
  EXPECT_EQ((std::vector<std::string>{"fail b a", "fail a b", "fail b b"}), events.events);
  EXPECT_EQ((std::vector<std::wstring>{L"a", L"b", L"c"}), inventory->GetItems());
  EXPECT_NE(std::string::npos, Log().find("SIGNAL OnInventoryFailCombine: 'b' 'a'"));
}

TEST_F(InventoryTest, CombiningIntoEquipment) {
  Hold({L"b", L"d"});
  InventoryCombineResult result;
  ASSERT_TRUE(inventory->CombineItems(L"b", L"d", result));
  ASSERT_TRUE(result.item && result.item->IsEquipment());
  EXPECT_TRUE(inventory->GetItems().empty());
  // InsertItem accepts the equipment item and returns true, but places it in the equipment, so the
  // index has no effect on the strip.
  EXPECT_TRUE(inventory->InsertItem(L"light", result.index));
  EXPECT_TRUE(inventory->GetItems().empty());
  EXPECT_TRUE(inventory->GetEquipment().IsItemInEqipment(L"light"));
}

TEST_F(InventoryTest, InsertAndRemove) {
  Hold({L"a", L"b", L"c"});
  // Each row works on what the rows before it left, so their order matters. An index past the end
  // or below zero appends: 7 with three items held, or -5. Index 2 puts keep2 between a and b. An
  // item already held is refused and keeps its place.
  const struct {
    const wchar_t* name;
    int index;
    bool added;
    std::vector<std::wstring> after;
  } cases[] = {
      {L"d", 7, true, {L"a", L"b", L"c", L"d"}},
      {L"d", 0, false, {L"a", L"b", L"c", L"d"}},
      {L"coin", 0, true, {L"coin", L"a", L"b", L"c", L"d"}},
      {L"keep1", 5, true, {L"coin", L"a", L"b", L"c", L"d", L"keep1"}},
      {L"both", -5, true, {L"coin", L"a", L"b", L"c", L"d", L"keep1", L"both"}},
      {L"keep2", 2, true, {L"coin", L"a", L"keep2", L"b", L"c", L"d", L"keep1", L"both"}},
      {L"unknown", 0, false, {L"coin", L"a", L"keep2", L"b", L"c", L"d", L"keep1", L"both"}},
      {L"goggles", 0, true, {L"coin", L"a", L"keep2", L"b", L"c", L"d", L"keep1", L"both"}},
      {L"goggles", 0, false, {L"coin", L"a", L"keep2", L"b", L"c", L"d", L"keep1", L"both"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.added, inventory->InsertItem(c.name, c.index)) << invtest::Narrow(c.name) << " " << c.index;
    EXPECT_EQ(c.after, inventory->GetItems()) << invtest::Narrow(c.name) << " " << c.index;
  }
  EXPECT_FALSE(inventory->IsItemInInventory(L"goggles"));
  EXPECT_TRUE(inventory->GetEquipment().IsItemInEqipment(L"goggles"));

  EXPECT_EQ(2, inventory->RemoveItem(L"keep2"));
  EXPECT_EQ(-1, inventory->RemoveItem(L"keep2"));
  EXPECT_EQ(-1, inventory->RemoveItem(L"goggles"));
  // Refused inserts and removals that returned -1 leave no trace in this list.
  EXPECT_EQ((std::vector<std::string>{"added d", "added coin", "added keep1", "added both", "added keep2",
                                      "equipment added goggles", "removed keep2"}),
            events.events);
  const std::string log = Log();
  EXPECT_NE(std::string::npos, log.find("SIGNAL OnInventoryItemAdded: 'coin'"));
  EXPECT_NE(std::string::npos, log.find("SIGNAL OnInventoryItemRemoved: 'keep2'"));
}

TEST_F(InventoryTest, ObjectsYieldTheirScriptName) {
  // This is another manager than the one the inventory was built from, so the object is matched to
  // its item by name.
  const auto manager = Manager();
  const RefCounterPtr<DelveCore::Location> garden = manager->FindLocation(L"garden");
  ASSERT_TRUE(garden);
  std::vector<RefCounterPtr<DelveCore::LocObject>> objects;
  garden->GetObjects(objects);
  ASSERT_EQ(1u, objects.size());
  EXPECT_EQ(L"coin", inventory->FindItem(*garden, *objects[0])->GetName());
  EXPECT_TRUE(inventory->AddItem(*garden, *objects[0]));
  EXPECT_EQ(std::vector<std::wstring>{L"coin"}, inventory->GetItems());
}

TEST_F(InventoryTest, SaveAndLoad) {
  Hold({L"c", L"a", L"coin"});
  const RefCounterPtr<tsr::SettingsNode> saved =
      invtest::SaveAndRead([&](tsr::XmlNode& node) { inventory->SaveGameState(node); });
  EXPECT_EQ(L"c,a,coin", saved->GetString(L"InventoryItems", L""));

  // Tracing the list: b is taken, " d" is taken without its space, the empty entry, unknown,
  // goggles and the second b are dropped, and a is taken. That leaves b, d, a.
  inventory->LoadGameState(*invtest::SavedNode(
      "<Inventory><InventoryItems>b, d,,unknown,goggles,b,a</InventoryItems></Inventory>"));
  EXPECT_EQ((std::vector<std::wstring>{L"b", L"d", L"a"}), inventory->GetItems());
  // Reset before and after reading, and nothing per item.
  EXPECT_EQ((std::vector<std::string>{"reset 0", "reset 3"}), events.events);
  const std::string log = Log();
  for (const char* warning : {"Saved inventory item '' has no definition; dropped.",
                              "Saved inventory item 'unknown' has no definition; dropped.",
                              "Saved inventory item 'goggles' is an equipment item; dropped.",
                              "Saved inventory item 'b' is listed twice; dropped."})
    EXPECT_NE(std::string::npos, log.find(warning)) << warning;

  // Loading replaces what is held and does not add to it; a node without the key therefore empties
  // the strip.
  inventory->LoadGameState(*saved);
  EXPECT_EQ((std::vector<std::wstring>{L"c", L"a", L"coin"}), inventory->GetItems());
  inventory->LoadGameState(*invtest::SavedNode("<Inventory/>"));
  EXPECT_TRUE(inventory->GetItems().empty());
}

} // namespace
