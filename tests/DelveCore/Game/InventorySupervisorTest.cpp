// The inventory supervisor: refused and allowed equipment switches, the
// modes that follow the items, reminders and collected objects.
#include "DelveCore/Game/GameScreenTestSupport.h"

#include <DelveCore/Game/Equipment.h>
#include <DelveCore/Game/Inventory.h>
#include <DelveCore/Game/InventorySupervisor.h>
#include <DelveCore/Game/RemarkOracle.h>
#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocationGameState.h>

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Nucleus/CharConv.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Remarks = std::vector<std::string>;
using tsr::RefCounterPtr;

// Drives the equipment, locations and game state of a test screen while an InventorySupervisor is
// attached, and checks how the supervisor answers. The tests never call the supervisor after
// building it: they switch items, turn night or ghost world, signal frames or vanished objects,
// and it reacts. Reactions are read from the remarks the UI recorded, the sound counts, the modes
// of the location and the lists of items. Most tests need a current location first, because night
// and ghost world belong to a location and decide what may be switched.
class InventorySupervisorTest : public runnertest::GameScreenFixture {
protected:
  // The order matters: the oracle is built on the screen, and the supervisor on the state and the
  // oracle.
  void SetUp() override {
    GameScreenFixture::SetUp();
    MakeScreen();
    oracle = new DelveCore::RemarkOracle(*screen);
    supervisor = std::make_unique<DelveCore::InventorySupervisor>(*state, *oracle);
  }
  // Goes in reverse order, so the supervisor is gone before the oracle and the state it was built
  // with. The cellar's rendering is reset while its screen and the state still exist; a test that
  // never called EnterCellar has no screen to reset.
  void TearDown() override {
    supervisor.reset();
    oracle = nullptr;
    if (cellarScreen)
      Find(L"cellar").ResetRendering();
    cellarScreen = nullptr;
    GameScreenFixture::TearDown();
  }
  DelveCore::Equipment& equipment() const { return *state->GetEquipment(); }
  // The cellar, current and shown on a screen.
  DelveCore::Location& EnterCellar() {
    DelveCore::Location& cellar = Find(L"cellar");
    cellarScreen = new loctest::ManualScreen(*context);
    cellar.InitializeRendering(*cellarScreen, tsr::ProgressInfo::NoProgress());
    state->SetCurrentLocation(L"cellar");
    return cellar;
  }
  // The list is cleared first, so the result holds just the remarks made during the call, and
  // earlier ones are lost. An empty result therefore means that the call was silent.
  template <class F> Remarks Shown(F call) {
    UI().remarks.clear();
    call();
    return UI().remarks;
  }
  // Unlike the remarks, these counts run on through the whole test, so an unchanged number proves
  // that a step played nothing.
  int Sounds(const std::string& name) const { return library.Count(name); }

  RefCounterPtr<DelveCore::RemarkOracle> oracle;
  std::unique_ptr<DelveCore::InventorySupervisor> supervisor;
  RefCounterPtr<loctest::ManualScreen> cellarScreen;
};

TEST_F(InventorySupervisorTest, FlashlightFollowsTheNight) {
  DelveCore::Location& cellar = EnterCellar();
  ASSERT_TRUE(equipment().AddItem(L"flashlight"));
  // Starts as the opposite of the expected answer, so the later check can pass only if
  // SetItemActive really returned false.
  bool switched = true;
  EXPECT_EQ(Remarks{"common/FlashlightNotNeeded/R0 0 0"},
            Shown([&] { switched = equipment().SetItemActive(L"flashlight", true); }));
  EXPECT_FALSE(switched) << "refused in daylight";
  EXPECT_EQ(1, Sounds("Equipment Fail"));
  EXPECT_EQ(0, Sounds("Equipment Armed"));

  cellar.GameState().SetNight(true);
  EXPECT_EQ(Remarks{}, Shown([&] { switched = equipment().SetItemActive(L"flashlight", true); }));
  EXPECT_TRUE(switched);
  EXPECT_EQ(1, Sounds("Equipment Armed"));
  EXPECT_TRUE(cellar.IsModeOn(L"flashlight"));

  EXPECT_EQ(Remarks{"common/FlashlightStillNeeded/R0 0 0"},
            Shown([&] { switched = equipment().SetItemActive(L"flashlight", false); }));
  EXPECT_FALSE(switched) << "refused off at night";
  EXPECT_EQ(1, Sounds("Equipment Fail")) << "switching off plays nothing";
  EXPECT_EQ(1, Sounds("Equipment Armed"));

  // No switch is requested here: the turn to daylight alone must take the flashlight, and with it
  // the mode, off.
  cellar.GameState().SetNight(false);
  EXPECT_FALSE(equipment().IsItemActive(L"flashlight")) << "daylight switches it off";
  EXPECT_FALSE(cellar.IsModeOn(L"flashlight"));
}

// A remark about the night or the ghost world goes as soon as the location
// shows the opposite; a remark of another kind, or a turn of the other
// world, leaves it.
TEST_F(InventorySupervisorTest, ARemarkTheLocationNoLongerBearsOutIsClosed) {
  struct Case {
    const char* name;
    const wchar_t* item;
    bool on;
    std::string remark;
    // One setter for the world that has nothing to do with the remark, and one for the world the
    // remark speaks of. The test toggles the first, expecting no effect, then calls the second
    // with turnedTo, which makes the remark untrue.
    void (DelveCore::LocationGameState::*other)(bool);
    void (DelveCore::LocationGameState::*turn)(bool);
    bool turnedTo;
  };
  using State = DelveCore::LocationGameState;
  const Case cases[] = {
      {"no spirits, then the ghost world", L"spiritgoggles", true, "common/SpiritgogglesNotNeeded/R0 0 0",
       &State::SetNight, &State::SetGhostWorld, true},
      {"bright enough, then night", L"flashlight", true, "common/FlashlightNotNeeded/R0 0 0",
       &State::SetGhostWorld, &State::SetNight, true},
      {"still needed at night, then day", L"flashlight", false, "common/FlashlightStillNeeded/R0 0 0",
       &State::SetGhostWorld, &State::SetNight, false},
      {"still needed in the ghost world, then the normal one", L"spiritgoggles", false,
       "common/SpiritgogglesStillNeeded/R0 0 0", &State::SetNight, &State::SetGhostWorld, false},
  };
  tsr::ResourceLoader::Instance().SetLanguageId(L"EN");
  UI().remark->shows = true;
  DelveCore::Location& cellar = EnterCellar();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State& world = cellar.GameState();
    // Refusing to switch on needs both worlds off; refusing to switch off needs the item's own
    // world on, night for the flashlight and ghost world for the goggles. This also undoes what
    // the previous case left behind. Comparing with a std::wstring compares the text and not the
    // pointers.
    world.SetNight(!c.on && c.item == std::wstring(L"flashlight"));
    world.SetGhostWorld(!c.on && c.item == std::wstring(L"spiritgoggles"));
    // Each item occurs in two cases, so the second AddItem returns false and FindItem confirms
    // that the item is already held.
    ASSERT_TRUE(equipment().AddItem(c.item) || equipment().FindItem(c.item));
    if (!c.on) {
      ASSERT_TRUE(equipment().SetItemActive(c.item, true));
    }
    EXPECT_EQ(Remarks{c.remark}, Shown([&] { equipment().SetItemActive(c.item, c.on); }));
    ASSERT_TRUE(UI().remark->IsRemarkShown());
    (world.*c.other)(true);
    (world.*c.other)(false);
    // A recorded remark is the id followed by two numbers, while the UI gives the id alone.
    // Cutting at the first space turns "common/FlashlightNotNeeded/R0 0 0" into
    // "common/FlashlightNotNeeded/R0".
    EXPECT_EQ(UI().remark->GetShownRemark(), tsr::CharConv::AToW(c.remark.substr(0, c.remark.find(' '))))
        << "the other world leaves it";
    (world.*c.turn)(c.turnedTo);
    EXPECT_FALSE(UI().remark->IsRemarkShown()) << "the location no longer bears it out";
  }
  // Another remark stays through the turn.
  cellar.GameState().SetGhostWorld(false);
  oracle->ShowRemarkClass(L"WrongInventorySite", false, DelveCore::e_RemarkPriority_Low);
  cellar.GameState().SetGhostWorld(true);
  EXPECT_TRUE(UI().remark->IsRemarkShown());
}

TEST_F(InventorySupervisorTest, EnteringDaylightWithABlockedFlashlight) {
  DelveCore::Location& cellar = EnterCellar();
  // Night has to come before the activation, which daylight would refuse. The block is set last,
  // so that it stops only the switching off.
  cellar.GameState().SetNight(true);
  ASSERT_TRUE(equipment().AddItem(L"flashlight"));
  ASSERT_TRUE(equipment().SetItemActive(L"flashlight", true));
  equipment().SetEquipmentBlock(DelveCore::e_EquipmentBlock_Deactivate, L"flashlight", true);
  // The mode change that follows checks again, and is refused again.
  const Remarks shown = Shown([&] { state->SetCurrentLocation(L"garden"); });
  // Without this check the loop below would pass on an empty list. The number of remarks is left
  // open because the check is repeated.
  ASSERT_FALSE(shown.empty());
  for (const std::string& remark : shown)
    EXPECT_EQ("common/ArmorStillNeeded/R0 0 0", remark);
  EXPECT_TRUE(equipment().IsItemActive(L"flashlight"));
  EXPECT_TRUE(Find(L"garden").IsModeOn(L"flashlight")) << "the mode follows the item";
}

TEST_F(InventorySupervisorTest, ARestartBlocksDivingSetAndArmor) {
  state->RestartGame();
  struct Case {
    const wchar_t* item;
    Remarks remarks;
  };
  // After a restart both items carry an activation block, and each has its own remark for it.
  // Clearing the block is enough to let the same call succeed.
  for (const Case& c : {Case{L"divingset", {"common/DivingSetNotNeeded/R0 0 0"}},
                        Case{L"armor", {"common/ArmorNotNeeded/R0 0 0"}}}) {
    ASSERT_TRUE(equipment().AddItem(c.item));
    bool switched = true;
    EXPECT_EQ(c.remarks, Shown([&] { switched = equipment().SetItemActive(c.item, true); }));
    EXPECT_FALSE(switched);
    equipment().SetEquipmentBlock(DelveCore::e_EquipmentBlock_Activate, c.item, false);
    EXPECT_TRUE(equipment().SetItemActive(c.item, true)) << "once a script clears the block";
  }
  // Another item: refused silently on, with the armor remark off.
  ASSERT_TRUE(equipment().AddItem(L"hammer"));
  equipment().SetEquipmentBlock(DelveCore::e_EquipmentBlock_Activate, L"hammer", true);
  EXPECT_EQ(Remarks{}, Shown([&] { EXPECT_FALSE(equipment().SetItemActive(L"hammer", true)); }));
  // The block must be lifted to get the hammer active at all; only then can the opposite block be
  // tested on switching it off.
  equipment().SetEquipmentBlock(DelveCore::e_EquipmentBlock_Activate, L"hammer", false);
  ASSERT_TRUE(equipment().SetItemActive(L"hammer", true));
  equipment().SetEquipmentBlock(DelveCore::e_EquipmentBlock_Deactivate, L"hammer", true);
  EXPECT_EQ(Remarks{"common/ArmorStillNeeded/R0 0 0"},
            Shown([&] { EXPECT_FALSE(equipment().SetItemActive(L"hammer", false)); }));
}

TEST_F(InventorySupervisorTest, RemindersComeEveryPeriod) {
  DelveCore::Location& cellar = EnterCellar();
  cellar.GameState().SetNight(true);
  cellar.GameState().SetGhostWorld(true);
  const float frame = static_cast<float>(tsr::FixedStepClock::c_FrameStep);
  std::vector<int> at;
  UI().remarks.clear();
  // With a reminder about every 600 frames, 1500 frames hold two, near 600 and 1200; a third would
  // come only near 1800.
  for (int i = 1; i <= 25 * 60; ++i) {
    const size_t before = UI().remarks.size();
    cellar.GetRootLayer().SignalCalcScene(frame, false);
    if (UI().remarks.size() != before)
      at.push_back(i);
  }
  ASSERT_EQ(2u, at.size());
  EXPECT_NEAR(600, at[0], 1);
  EXPECT_NEAR(1200, at[1], 2);
  // Both needs exist all the time, yet each period brings one reminder, the flashlight first and
  // the goggles next. The size check above keeps the range of two valid.
  EXPECT_EQ((Remarks{"common/FlashlightNeeded/R0 0 0", "common/SpiritgogglesNeeded/R0 0 0"}),
            Remarks(UI().remarks.begin(), UI().remarks.begin() + 2));

  // A location change restarts the count; the old location is no longer heard.
  for (int i = 0; i < 5 * 60; ++i)
    cellar.GetRootLayer().SignalCalcScene(frame, false);
  DelveCore::Location& garden = Find(L"garden");
  garden.GameState().SetNight(true);
  state->SetCurrentLocation(L"garden");
  UI().remarks.clear();
  // Both locations get 540 frames, 1080 signals together. If the cellar still counted, the 600
  // would be passed and a remark would appear.
  for (int i = 0; i < 9 * 60; ++i) {
    cellar.GetRootLayer().SignalCalcScene(frame, false);
    garden.GetRootLayer().SignalCalcScene(frame, false);
  }
  EXPECT_EQ(Remarks{}, UI().remarks);
  // 540 and 62 make 602 frames in the garden, just past the period. It has night but no ghost
  // world, so only the flashlight is asked for.
  for (int i = 0; i < 62; ++i)
    garden.GetRootLayer().SignalCalcScene(frame, false);
  EXPECT_EQ(Remarks{"common/FlashlightNeeded/R0 0 0"}, UI().remarks);
}

TEST_F(InventorySupervisorTest, CollectedObjectsReachTheInventoryWhenTheyVanish) {
  DelveCore::Location& garden = Find(L"garden");
  // Sends the event straight to the location's listeners, without playing the object's
  // disappearance.
  const auto vanish = [&](const wchar_t* name) {
    garden.Signal(&DelveCore::LocationEventSink::OnObjectVanished, garden,
                  &Object<DelveCore::LocObject>(garden, name));
  };
  vanish(L"vase");
  vanish(L"coin");
  EXPECT_TRUE(state->GetInventory()->GetItems().empty()) << "search objects stay out";
  vanish(L"key");
  // The flag lets this one search object in. Its first vanishing added nothing, so the coin now
  // comes after the key, in the order of the events.
  Object<DelveCore::LocObject>(garden, L"coin").SetCollectIntoInventory(true);
  vanish(L"coin");
  EXPECT_EQ((std::vector<std::wstring>{L"key", L"coin"}), state->GetInventory()->GetItems());
}

} // namespace
