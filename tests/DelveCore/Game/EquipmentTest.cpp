// Equipment: permanent items, the two-phase switch, blocks, saving and loading.
#include "DelveCore/Game/InventoryTestSupport.h"

#include <DelveCore/Game/Equipment.h>
#include <DelveCore/Game/Inventory.h>

#include <gtest/gtest.h>

namespace {

using DelveCore::e_EquipmentBlock_Activate;
using DelveCore::e_EquipmentBlock_Deactivate;
using DelveCore::Equipment;
using invtest::Item;
using tsr::RefCounterPtr;

using Names = std::vector<std::wstring>;

// Tests the equipment of an inventory: what it holds, what is active, which blocks are set, and
// how all this is saved and loaded. SetUp defines four items, makes an inventory from them and
// attaches a recorder; the tests then drive the equipment and compare its state, the recorded
// events and the log. The recorder can also refuse a switch, and its list keeps growing, so tests
// clear it before the steps they check.
class EquipmentTest : public invtest::DataFolder {
protected:
  // The definitions come before the inventory made from them. Rope is the one item that is no
  // equipment, and goggles are permanent, so they are held without being added. The recorder is
  // attached last and sees nothing of the construction.
  void SetUp() override {
    DataFolder::SetUp();
    Definitions(Item("rope", "<Custom>true</Custom>") + Item("flashlight", "<Equipment>true</Equipment>") +
                Item("goggles", "<Equipment>true</Equipment><Permanent>true</Permanent>") +
                Item("armor", "<Equipment>true</Equipment>"));
    inventory = MakeInventory();
    equipment().AddSink(events);
  }
  // The sink must go while the inventory still exists, since equipment() dereferences it.
  void TearDown() override {
    equipment().RemoveSink(events);
    inventory = nullptr;
    DataFolder::TearDown();
  }
  Equipment& equipment() const { return inventory->GetEquipment(); }
  // Writes the state to XML and reads it back as settings, so a test can look at single keys or
  // pass the whole to LoadGameState.
  RefCounterPtr<tsr::SettingsNode> Save() const {
    return invtest::SaveAndRead([&](tsr::XmlNode& node) { equipment().SaveGameState(node); });
  }

  RefCounterPtr<DelveCore::Inventory> inventory;
  invtest::EventRecorder events;
};

TEST_F(EquipmentTest, PermanentItemsAreAlwaysHeldOnce) {
  EXPECT_EQ(Names{L"goggles"}, equipment().GetItems());
  ASSERT_TRUE(equipment().AddItem(L"flashlight"));
  equipment().ResetGameState();
  EXPECT_EQ(Names{L"goggles"}, equipment().GetItems());
  // Loading replaces the held items but puts the permanent ones back first: a save with only armor
  // gives goggles, armor. A save that names goggles as well adds no second pair and does not move
  // them, and the blank after the comma is ignored.
  equipment().LoadGameState(*invtest::SavedNode("<E><EquipmentItems>armor</EquipmentItems></E>"));
  EXPECT_EQ((Names{L"goggles", L"armor"}), equipment().GetItems());
  equipment().LoadGameState(*invtest::SavedNode("<E><EquipmentItems>armor, goggles</EquipmentItems></E>"));
  EXPECT_EQ((Names{L"goggles", L"armor"}), equipment().GetItems());
}

TEST_F(EquipmentTest, AddingAndRemoving) {
  EXPECT_FALSE(equipment().AddItem(L"goggles")) << "held";
  EXPECT_FALSE(equipment().AddItem(L"rope")) << "no equipment";
  EXPECT_FALSE(equipment().AddItem(L"unknown"));
  EXPECT_TRUE(equipment().AddItem(L"flashlight"));
  EXPECT_FALSE(equipment().IsItemActive(L"flashlight"));
  ASSERT_TRUE(equipment().SetItemActive(L"flashlight", true));
  events.events.clear();
  // The result is the place the item had: goggles at 0, flashlight at 1. An item not held gives
  // -1. The flashlight was active, yet its removal raises only the removed event, with no changing
  // or changed event, and takes it off the active list.
  EXPECT_EQ(1, equipment().RemoveItem(L"flashlight"));
  EXPECT_EQ(-1, equipment().RemoveItem(L"flashlight"));
  EXPECT_TRUE(equipment().GetActiveItems().empty());
  EXPECT_EQ(std::vector<std::string>{"equipment removed flashlight"}, events.events);
  const std::string log = Log();
  EXPECT_NE(std::string::npos, log.find("SIGNAL OnEquipmentItemAdded: 'flashlight'"));
  EXPECT_NE(std::string::npos, log.find("SIGNAL OnEquipmentItemRemoved: 'flashlight'"));
}

TEST_F(EquipmentTest, SwitchingIsNegotiatedInTwoPhases) {
  ASSERT_TRUE(equipment().AddItem(L"flashlight"));
  events.events.clear();
  // The rows run in order, and each starts from the state the one before it left, so they can't be
  // reordered freely. A veto of 1 or 2 refuses in that phase, 0 in neither. An event reads name,
  // phase, then the state during the call: switching on reports "off" in both phases, because the
  // state changes only after both have passed. An item not held, or already in the wanted state,
  // raises nothing.
  const struct {
    const wchar_t* name;
    bool on;
    int veto;
    bool changed;
    std::vector<std::string> events;
  } cases[] = {
      {L"armor", true, 0, false, {}},
      {L"flashlight", false, 0, false, {}},
      {L"flashlight", true, 1, false, {"changing flashlight 1 off"}},
      {L"flashlight", true, 2, false, {"changing flashlight 1 off", "changing flashlight 2 off"}},
      {L"flashlight",
       true,
       0,
       true,
       {"changing flashlight 1 off", "changing flashlight 2 off", "changed flashlight"}},
      {L"flashlight", true, 0, false, {}},
      {L"goggles", true, 0, true, {"changing goggles 1 off", "changing goggles 2 off", "changed goggles"}},
      {L"flashlight", false, 2, false, {"changing flashlight 1 on", "changing flashlight 2 on"}},
      {L"flashlight",
       false,
       0,
       true,
       {"changing flashlight 1 on", "changing flashlight 2 on", "changed flashlight"}},
  };
  for (const auto& c : cases) {
    events.vetoPhase = c.veto;
    events.events.clear();
    const bool wasActive = equipment().IsItemActive(c.name);
    EXPECT_EQ(c.changed, equipment().SetItemActive(c.name, c.on))
        << invtest::Narrow(c.name) << c.on << c.veto;
    // A refused switch must leave the state as it was before the call.
    EXPECT_EQ(c.changed ? c.on : wasActive, equipment().IsItemActive(c.name));
    EXPECT_EQ(c.events, events.events) << invtest::Narrow(c.name) << c.on << c.veto;
  }
  // Flashlight and goggles were active together, and switching the flashlight off left the goggles
  // on: items switch independently.
  EXPECT_EQ(Names{L"goggles"}, equipment().GetActiveItems());
  // Only switching on is logged.
  const std::string log = Log();
  const std::string record = "SIGNAL OnEquipmentItemActiveChanged: 'flashlight'";
  const size_t first = log.find(record);
  ASSERT_NE(std::string::npos, first);
  EXPECT_EQ(std::string::npos, log.find(record, first + 1));
}

TEST_F(EquipmentTest, BlocksAreASet) {
  // The repeated call adds no second entry, as the saved list "armor,flashlight" shows, and a
  // single clearing call further down removes it. Neither of these two items is held, so a block
  // doesn't need a held item. The two kinds of block are kept apart.
  equipment().SetEquipmentBlock(e_EquipmentBlock_Activate, L"armor", true);
  equipment().SetEquipmentBlock(e_EquipmentBlock_Activate, L"armor", true);
  equipment().SetEquipmentBlock(e_EquipmentBlock_Deactivate, L"goggles", true);
  equipment().SetEquipmentBlock(e_EquipmentBlock_Activate, L"flashlight", true);
  EXPECT_TRUE(equipment().IsEquipmentBlockSet(e_EquipmentBlock_Activate, L"armor"));
  EXPECT_FALSE(equipment().IsEquipmentBlockSet(e_EquipmentBlock_Deactivate, L"armor"));
  EXPECT_EQ(L"armor,flashlight", Save()->GetString(L"ActivateBlocks", L""));
  EXPECT_EQ(L"goggles", Save()->GetString(L"DeactivateBlocks", L""));
  equipment().SetEquipmentBlock(e_EquipmentBlock_Activate, L"armor", false);
  EXPECT_FALSE(equipment().IsEquipmentBlockSet(e_EquipmentBlock_Activate, L"armor"));
  // A block is a fact for the listeners; the equipment itself still switches.
  EXPECT_TRUE(equipment().SetItemActive(L"goggles", true));
  EXPECT_TRUE(equipment().SetItemActive(L"goggles", false));
  equipment().SetWaitedEquipment(L"armor");
  equipment().ResetGameState();
  EXPECT_FALSE(equipment().IsEquipmentBlockSet(e_EquipmentBlock_Deactivate, L"goggles"));
  EXPECT_EQ(L"", equipment().GetWaitedEquipment());
}

TEST_F(EquipmentTest, SaveAndLoad) {
  ASSERT_TRUE(equipment().AddItem(L"armor"));
  ASSERT_TRUE(equipment().AddItem(L"flashlight"));
  ASSERT_TRUE(equipment().SetItemActive(L"flashlight", true));
  ASSERT_TRUE(equipment().SetItemActive(L"armor", true));
  equipment().SetEquipmentBlock(e_EquipmentBlock_Deactivate, L"armor", true);
  equipment().SetWaitedEquipment(L"armor");
  const RefCounterPtr<tsr::SettingsNode> saved = Save();
  // Held items are saved in the order they were added, after the permanent one; active items in
  // the order they were switched on, which is why flashlight precedes armor there.
  EXPECT_EQ(L"goggles,armor,flashlight", saved->GetString(L"EquipmentItems", L""));
  EXPECT_EQ(L"flashlight,armor", saved->GetString(L"ActiveEquipmentItems", L""));
  // The default "missing" tells a key stored with an empty list from a key that is absent.
  EXPECT_EQ(L"", saved->GetString(L"ActivateBlocks", L"missing"));
  EXPECT_EQ(L"armor", saved->GetString(L"DeactivateBlocks", L""));

  events.events.clear();
  // Of the saved items rope is defined but no equipment, and unknown has no definition; both are
  // dropped, each with a warning. Armor is listed as active but not held, so it is dropped too.
  // The divingset block stays although no such item is defined. The earlier armor block and the
  // waited item are gone, since loading replaces the state and doesn't merge.
  equipment().LoadGameState(
      *invtest::SavedNode("<E><EquipmentItems>rope, flashlight,unknown</EquipmentItems>"
                          "<ActiveEquipmentItems>armor,flashlight</ActiveEquipmentItems>"
                          "<ActivateBlocks>divingset</ActivateBlocks></E>"));
  EXPECT_EQ((Names{L"goggles", L"flashlight"}), equipment().GetItems());
  EXPECT_EQ(Names{L"flashlight"}, equipment().GetActiveItems());
  EXPECT_TRUE(equipment().IsEquipmentBlockSet(e_EquipmentBlock_Activate, L"divingset"));
  EXPECT_FALSE(equipment().IsEquipmentBlockSet(e_EquipmentBlock_Deactivate, L"armor"));
  EXPECT_EQ(L"", equipment().GetWaitedEquipment());
  // Loading is announced by two reset events, with none for single items.
  EXPECT_EQ((std::vector<std::string>{"equipment reset 1", "equipment reset 2"}), events.events);
  const std::string log = Log();
  for (const char* warning : {"Saved equipment item 'rope' is no equipment item; dropped.",
                              "Saved equipment item 'unknown' is no equipment item; dropped.",
                              "Saved equipment item 'armor' is active but not held; dropped."})
    EXPECT_NE(std::string::npos, log.find(warning)) << warning;

  // Loading the first save over the reduced state brings back both lists in their saved order.
  equipment().LoadGameState(*saved);
  EXPECT_EQ((Names{L"goggles", L"armor", L"flashlight"}), equipment().GetItems());
  EXPECT_EQ((Names{L"flashlight", L"armor"}), equipment().GetActiveItems());
  EXPECT_TRUE(equipment().IsEquipmentBlockSet(e_EquipmentBlock_Deactivate, L"armor"));
}

} // namespace
