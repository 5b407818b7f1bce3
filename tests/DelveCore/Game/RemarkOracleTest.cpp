// The remark oracle: remarks on clicks, on wrong inventory use and of a class.
#include "DelveCore/Game/GameScreenTestSupport.h"
#include "Support/LocaleDoubles.h"

#include <DelveCore/Game/RemarkOracle.h>

#include <Tessera/Data/Locale.h>
#include <Tessera/Data/TextResource.h>
#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/GameRandom.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

using Remarks = std::vector<std::string>;
using tsr::RefCounterPtr;

// Checks which remarks the oracle puts on the interface for clicks on passages and objects, for
// inventory results and for direct requests by class. The tests signal the garden location's event
// sinks, or call the oracle directly, and then compare the strings the interface double has
// recorded. The fixture's screen, game state and interface double are shared by the steps of a
// test, so flags set for one case have to be undone before the next. A second fixture swaps in the
// demo data and checks that the classes named there lead to real texts.
class RemarkOracleTest : public runnertest::GameScreenFixture {
protected:
  // The oracle is constructed from the dereferenced screen, so MakeScreen has to come first.
  void SetUp() override {
    GameScreenFixture::SetUp();
    MakeScreen();
    oracle = new DelveCore::RemarkOracle(*screen);
  }
  // The fixture's reference to the oracle is dropped before the base class tears down the screen
  // it was built on.
  void TearDown() override {
    oracle = nullptr;
    GameScreenFixture::TearDown();
  }
  // The remarks shown by the call.
  template <class F> Remarks Shown(F call) {
    // Clearing first means the result holds only what this call caused, so an empty list proves
    // silence even after earlier remarks.
    UI().remarks.clear();
    call();
    return UI().remarks;
  }
  void ClickPassage(DelveCore::LocPassage& passage) {
    garden().Signal(&DelveCore::LocationEventSink::OnPassageClicked, garden(),
                    std::make_pair(&passage, tsr::PointT<float>(10, 10)));
  }
  // Only the result varies between calls; the item name is fixed and the other event fields stay
  // empty.
  void Apply(DelveCore::e_InventoryApplyResult result) {
    const DelveCore::LocationEventSink::ApplyInventoryEvent event(L"key", {}, {}, {}, result);
    garden().Signal(&DelveCore::LocationEventSink::OnInventoryApplyResult, garden(), event);
  }
  DelveCore::Location& garden() const { return Find(L"garden"); }

  RefCounterPtr<DelveCore::RemarkOracle> oracle;
};

TEST_F(RemarkOracleTest, PassageClicks) {
  auto& door = Object<DelveCore::LocPassage>(garden(), L"door");
  EXPECT_EQ(Remarks{"door_locked 0 0"}, Shown([&] { ClickPassage(door); })) << "closed and active";
  door.SetPassageOpen(true, true);
  EXPECT_EQ(Remarks{}, Shown([&] { ClickPassage(door); })) << "open";
  // The door is still open here, so the remark can come only from the exit block.
  garden().GameState().SetLocationExitBlock(true, L"stay_here", L"");
  EXPECT_EQ(Remarks{"stay_here 0 0"}, Shown([&] { ClickPassage(door); })) << "blocked, even when open";
  garden().GameState().SetLocationExitBlock(true, L"", L"");
  EXPECT_EQ(Remarks{}, Shown([&] { ClickPassage(door); })) << "blocked without a remark";
  // Block and open door are both undone first, because either alone already silences the click and
  // would hide the effect of the ghost world.
  garden().GameState().SetLocationExitBlock(false, L"", L"");
  door.SetPassageOpen(false, true);
  garden().GameState().SetGhostWorld(true);
  EXPECT_EQ(Remarks{}, Shown([&] { ClickPassage(door); })) << "closed in the ghost world: not active";
}

TEST_F(RemarkOracleTest, ObjectClicks) {
  DelveCore::LocObject& vase = Object<DelveCore::LocObject>(garden(), L"vase");
  const auto click = [&](DelveCore::LocObject& object) {
    garden().Signal(&DelveCore::LocationEventSink::OnObjectClicked, garden(), &object);
  };
  EXPECT_EQ(Remarks{"vase_a 0 0"}, Shown([&] { click(vase); }));
  EXPECT_EQ(Remarks{}, Shown([&] { click(Object<DelveCore::LocObject>(garden(), L"coin")); }))
      << "no remarks";
  EXPECT_EQ(Remarks{}, Shown([&] { click(Object<DelveCore::LocObject>(garden(), L"door")); }))
      << "passages remark on their own click";
  garden().GameState().SetHOTaskActive(true);
  EXPECT_EQ(Remarks{}, Shown([&] { click(vase); })) << "during a task";
  // The task is switched off again so that the next silence is due to the change of location
  // alone.
  garden().GameState().SetHOTaskActive(false);
  state->SetCurrentLocation(L"hall");
  EXPECT_EQ(Remarks{}, Shown([&] { click(vase); })) << "a location no longer current is not heard";
}

TEST_F(RemarkOracleTest, ClassRemarksAreChosenByTheGameRandomSource) {
  std::set<std::string> chosen;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    tsr::GameRandom::Seed(seed);
    // The expected pick is computed with the same generator: seed, draw once, take the remainder
    // by 3. Seeding again rewinds it, so the oracle's own first draw gives the same number. A draw
    // of 7, for example, gives 7 % 3 = 1 and so the remark ending in R1. An extra draw in the
    // oracle before its choice would break this match.
    const int expected = tsr::GameRandom::Rand() % 3;
    tsr::GameRandom::Seed(seed);
    const Remarks shown = Shown([&] { Apply(DelveCore::e_InventoryApplyResult_WrongItem); });
    ASSERT_EQ(Remarks{"common/WrongInventoryItem/R" + std::to_string(expected) + " 0 0"}, shown);
    chosen.insert(shown.front());
  }
  EXPECT_EQ(3u, chosen.size()) << "each of the three can be chosen";
  EXPECT_EQ(Remarks{"common/WrongInventorySite/R0 0 0"},
            Shown([&] { Apply(DelveCore::e_InventoryApplyResult_WrongPlace); }));
  for (const auto result :
       {DelveCore::e_InventoryApplyResult_Accepted, DelveCore::e_InventoryApplyResult_Failed,
        DelveCore::e_InventoryApplyResult_FailedSilent})
    EXPECT_EQ(Remarks{}, Shown([&] { Apply(result); })) << result;
  // A class named Empty and one named Missing both pass quietly, unlike a missing text table,
  // which throws in the test below.
  EXPECT_EQ(Remarks{},
            Shown([&] { oracle->ShowRemarkClass(L"Empty", true, DelveCore::e_RemarkPriority_Medium); }));
  EXPECT_EQ(Remarks{},
            Shown([&] { oracle->ShowRemarkClass(L"Missing", true, DelveCore::e_RemarkPriority_Medium); }));
  // The two numbers after the id are 1 1 for this call with true and medium priority, where the
  // click remarks above end in 0 0.
  EXPECT_EQ(Remarks{"common/ArmorNotNeeded/R0 1 1"}, Shown([&] {
              oracle->ShowRemarkClass(L"ArmorNotNeeded", true, DelveCore::e_RemarkPriority_Medium);
            }));
  EXPECT_EQ(Remarks{}, Shown([&] { oracle->ShowRemark(L"", false, DelveCore::e_RemarkPriority_Low); }));
}

TEST_F(RemarkOracleTest, AMissingTextTableThrows) {
  std::filesystem::remove(m_temp.File("data/GameData/xml/text_project.xml"));
  // The cache is emptied after the file is removed, so a table loaded earlier cannot stand in for
  // it.
  tsr::ResourceLoader::Instance().ClearCache();
  EXPECT_THROW(oracle->ShowRemarkClass(L"WrongInventoryItem", false, DelveCore::e_RemarkPriority_Low),
               tsr::Exception);
}

} // namespace

namespace {

// The committed demo data: the game screen's settings and every remark class
// the game shows, with texts.
class DemoRemarksTest : public runnertest::GameScreenFixture {
protected:
  // The base fixture's state is released before the data directory changes. The locale and a new
  // state are then loaded from the demo data, and the screen is made last, once a current location
  // is set.
  void SetUp() override {
    GameScreenFixture::SetUp();
    state = nullptr;
    const char* binary = std::getenv("MW_BINARY_DIR");
    // A fatal failure in SetUp keeps the test body from running, and the return here avoids
    // building a std::string from a null pointer.
    ASSERT_NE(nullptr, binary);
    tsr::ResourceLoader::Instance().SetDataDirectory(tsr::CharConv::AToW(std::string(binary) + "/data"));
    mwtest::TwoLanguages persist;
    tsr::Locale::Instance().LoadLocale(persist);
    state = new DelveCore::GameState(tsr::ProgressInfo::NoProgress());
    state->SetCurrentLocation(state->GetStartLocation());
    MakeScreen();
  }
};

TEST_F(DemoRemarksTest, EveryRemarkClassHasTexts) {
  const RefCounterPtr<DelveCore::RemarkOracle> oracle = new DelveCore::RemarkOracle(*screen);
  for (const wchar_t* name :
       {L"WrongInventoryItem", L"WrongInventorySite", L"FlashlightNotNeeded", L"SpiritgogglesNotNeeded",
        L"DivingSetNotNeeded", L"ArmorNotNeeded", L"FlashlightStillNeeded", L"SpiritgogglesStillNeeded",
        L"DivingSetStillNeeded", L"ArmorStillNeeded", L"FlashlightNeeded", L"SpiritgogglesNeeded"}) {
    // Names the class in any failure message, since the assertions in the loop do not all show it.
    SCOPED_TRACE(tsr::CharConv::WToA(name));
    UI().remarks.clear();
    oracle->ShowRemarkClass(name, false, DelveCore::e_RemarkPriority_Low);
    ASSERT_EQ(1u, UI().remarks.size());
    // Cuts the recorded string at its first space: "common/ArmorNotNeeded/R0 0 0" becomes
    // "common/ArmorNotNeeded/R0", which is looked up as "Remarks/common/ArmorNotNeeded/R0".
    const std::string id = UI().remarks.front().substr(0, UI().remarks.front().find(' '));
    bool found = false;
    // The returned text is ignored; the found flag alone decides.
    tsr::TextResourceLoader::Current().Project().GetText(tsr::CharConv::AToW("Remarks/" + id), &found);
    EXPECT_TRUE(found) << id;
  }
}

} // namespace
