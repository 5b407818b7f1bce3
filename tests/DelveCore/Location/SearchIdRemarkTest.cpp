/*
 * Checks two small value types: search ids, which hold either a number or a text and convert to
 * and from one string form, and remark pools, which draw a random remark from those enabled. A
 * pool splits into settings, the designer's list with its disabled marks, and gameState, the
 * overrides made during play. Drawing combines both, while saving writes the overrides alone. The
 * pool tests share one list of three remarks and a fixed random seed, so their draws repeat.
 */
#include "DelveCore/Location/LocationTestSupport.h"

#include <DelveCore/Location/RemarkPool.h>
#include <DelveCore/Location/SearchId.h>

#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Nucleus/GameRandom.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

using DelveCore::RemarkPool;
using DelveCore::SearchId;

namespace {

// A leading tilde, or an empty string, makes an extract id, and other text makes a text id. The
// number is read from the leading digits after the tilde, so "~12x" gives 12 and "~ab" gives 0,
// while "12" without a tilde stays text.
TEST(SearchIdTest, FromStringAndBack) {
  struct Case {
    const wchar_t* text;
    SearchId::e_IdType type;
    int extract;
    const wchar_t* textId;
  } cases[] = {
      {L"", SearchId::e_IdType_Extract, 0, L""},      {L"~", SearchId::e_IdType_Extract, 0, L""},
      {L"~ab", SearchId::e_IdType_Extract, 0, L""},   {L"~12", SearchId::e_IdType_Extract, 12, L""},
      {L"~12x", SearchId::e_IdType_Extract, 12, L""}, {L"vase", SearchId::e_IdType_Text, 0, L"vase"},
      {L"12", SearchId::e_IdType_Text, 0, L"12"},     {L"a~1", SearchId::e_IdType_Text, 0, L"a~1"},
  };
  for (const Case& c : cases) {
    const SearchId id = SearchId::FromString(c.text);
    EXPECT_EQ(c.type, id.GetIdType()) << c.text;
    // Start values that no case expects, so an output left unwritten by the matching getter shows
    // up.
    int extract = -1;
    std::wstring text = L"unchanged";
    EXPECT_EQ(c.type == SearchId::e_IdType_Extract, id.GetExtractId(extract)) << c.text;
    EXPECT_EQ(c.type == SearchId::e_IdType_Text, id.GetTextId(text)) << c.text;
    if (c.type == SearchId::e_IdType_Extract)
      EXPECT_EQ(c.extract, extract) << c.text;
    else
      EXPECT_EQ(c.textId, text) << c.text;
    // Every id reads back equal from its text form.
    EXPECT_EQ(id, SearchId::FromString(id.ToString())) << c.text;
  }
  EXPECT_EQ(L"~12", SearchId(12).ToString());
  EXPECT_NE(SearchId(L"Vase"), SearchId(L"vase"));
  // The kind of id takes part in the comparison, not just the content.
  EXPECT_NE(SearchId(0), SearchId(L""));
}

// Holds remarks first, second and third at indices 0, 1 and 2, with second disabled by the
// designer. The Other element between them takes no index.
class RemarkPoolTest : public ::testing::Test {
protected:
  void SetUp() override {
    tsr::GameRandom::Seed(1234);
    const auto node = loctest::Settings(
        loctest::ParseXml("<Remarks><Remark><RemarkId>first</RemarkId></Remark><Other/>"
                          "<Remark><RemarkId>second</RemarkId><Disabled>true</Disabled></Remark>"
                          "<Remark><RemarkId>third</RemarkId></Remark></Remarks>"));
    pool.settings.LoadSettings(node);
  }
  // Collects the distinct remarks of many draws; the number of draws must be large enough for each
  // enabled remark to turn up.
  std::set<std::wstring> Drawn(int times) const {
    std::set<std::wstring> seen;
    for (int i = 0; i < times; ++i)
      seen.insert(pool.gameState.GetRandomRemark());
    return seen;
  }
  // Gives the saved overrides as "enabled|disabled". A "-" would mean that the key was not written
  // at all, as opposed to written empty.
  std::wstring Saved() const {
    tsr::RefCounterPtr<tsr::XmlNode> root;
    tsr::XmlFactory::CreateNewRoot(L"Remarks", root);
    pool.gameState.SaveGameState(*root);
    return root->GetString(L"EnabledRemarks", L"-") + L"|" + root->GetString(L"DisabledRemarks", L"-");
  }
  RemarkPool pool;
};

TEST_F(RemarkPoolTest, DesignerDisabledRemarksNeverComeUntilEnabled) {
  ASSERT_EQ(3u, pool.settings.GetRemarks().size());
  EXPECT_EQ(1, pool.settings.FindRemark(L"second"));
  EXPECT_EQ(-1, pool.settings.FindRemark(L"Second"));
  EXPECT_EQ((std::set<std::wstring>{L"first", L"third"}), Drawn(60));
  // An override during play beats the designer's disabled mark.
  pool.gameState.EnableRemark(1, true);
  EXPECT_EQ((std::set<std::wstring>{L"first", L"second", L"third"}), Drawn(60));
  // An index of -1, which FindRemark gives for an unknown name, is ignored and leaves no trace in
  // the saved text. The designer's own mark is not saved either.
  pool.gameState.EnableRemark(-1, false);
  EXPECT_EQ(L"1|", Saved());
  pool.gameState.ResetGameState();
  EXPECT_FALSE(pool.gameState.IsRemarkEnabled(1));
}

TEST_F(RemarkPoolTest, AFixedSeedDrawsTheGoldenSequence) {
  pool.gameState.EnableRemark(1, true);
  std::wstring drawn;
  // Seeding again right before the draws fixes the sequence. One more draw per remark, or another
  // mapping from number to index, would change the expected letters.
  tsr::GameRandom::Seed(77);
  for (int i = 0; i < 8; ++i)
    drawn += pool.gameState.GetRandomRemark().substr(0, 1);
  // first, second, third by the 31-bit draws of the generator seeded with 77.
  EXPECT_EQ(L"tsfffffs", drawn);
}

TEST_F(RemarkPoolTest, SelectRemarkLeavesOnlyThatOneAndSaves) {
  pool.gameState.SelectRemark(2);
  EXPECT_EQ((std::set<std::wstring>{L"third"}), Drawn(20));
  // Selecting index 2 is stored as an override for each remark: 2 enabled, 0 and 1 disabled.
  EXPECT_EQ(L"2|0,1", Saved());
  pool.gameState.SelectRemark(1);
  // With the selected remark disabled too, nothing is left to draw and the result is an empty
  // string.
  pool.gameState.EnableRemark(1, false);
  EXPECT_EQ(L"", pool.gameState.GetRandomRemark());
}

TEST_F(RemarkPoolTest, LoadingSkipsIndicesAbove99AndDisabledWins) {
  const auto node =
      loctest::Settings(loctest::ParseXml("<Remarks><EnabledRemarks>1, 100, x, 5,,-1</EnabledRemarks>"
                                          "<DisabledRemarks>0,5,99,250</DisabledRemarks></Remarks>"));
  // Set before loading to show that LoadGameState replaces earlier overrides instead of adding to
  // them.
  pool.gameState.EnableRemark(2, false);
  pool.gameState.LoadGameState(node);
  // From the enabled list only 1 survives: 100 is too large, x, the gap and -1 are no indices, and
  // 5 is also in the disabled list. From the disabled list 250 is dropped, while 99 stays although
  // the pool has three remarks.
  EXPECT_EQ(L"1|0,5,99", Saved());
  // Overrides beyond the list are kept but never enable anything.
  pool.gameState.EnableRemark(7, true);
  EXPECT_FALSE(pool.gameState.IsRemarkEnabled(7));
  EXPECT_TRUE(pool.gameState.IsRemarkEnabled(2));
  // A null node clears the overrides.
  pool.gameState.LoadGameState(nullptr);
  EXPECT_EQ(L"|", Saved());
}

TEST(RemarkPool, EmptyPoolsGiveNoRemark) {
  RemarkPool pool;
  pool.settings.LoadSettings(nullptr);
  EXPECT_EQ(L"", pool.gameState.GetRandomRemark());
  EXPECT_FALSE(pool.gameState.IsRemarkEnabled(0));
}

} // namespace
