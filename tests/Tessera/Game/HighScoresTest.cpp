/*
 * Covers high scores from the comparison of two records up to the stored table. Records are ranked
 * type by type, a table keeps a limited number of them in rank order, and a registrator reads the
 * size and types from the settings and loads or saves the table in the default player's storage.
 * The store tests write settings and score files by hand to check defaults, partial documents and
 * read errors.
 */
#include "Support/FaultyFileSystem.h"
#include "Tessera/Game/GameTestSupport.h"

#include <Tessera/Data/PlayerDataStorage.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Game/HighScoresRegistrator.h>
#include <Tessera/Game/HighScoresTable.h>
#include <Tessera/Nucleus/CharConv.h>

#include <cerrno>
#include <climits>
#include <filesystem>

#include <gtest/gtest.h>

using tsr::e_ScoreType;
using tsr::HighScoresRegistrator;
using tsr::HighScoresTable;
using tsr::RefCounterPtr;
using tsr::ScoreRecord;

namespace {

// Lists the table from best to worst as "name:first score", stopping at the first index that
// GetRecord refuses. A record without scores would throw at at(0).
std::vector<std::wstring> Names(const HighScoresTable& table) {
  std::vector<std::wstring> names;
  ScoreRecord record;
  for (unsigned i = 0; table.GetRecord(i, record); ++i)
    names.push_back(record.name + L":" + std::to_wstring(record.scores.at(0)));
  return names;
}

TEST(ScoreRecordTest, ComparesByTypeInOrder) {
  const std::vector<e_ScoreType> types = {tsr::e_ScoreType_Points, tsr::e_ScoreType_Seconds};
  const ScoreRecord fast(L"a", {500, 90}), slow(L"b", {500, 120}), more(L"c", {600, 200});
  // Points tie at 500, so seconds decide, and there the lower value wins: 90 beats 120.
  EXPECT_EQ(1, CompareScoreRecords(fast, slow, types));
  EXPECT_EQ(-1, CompareScoreRecords(slow, fast, types));
  // 600 points beat 500 at once; the worse time of 200 is not reached.
  EXPECT_EQ(-1, CompareScoreRecords(fast, more, types));
  EXPECT_EQ(0, CompareScoreRecords(fast, ScoreRecord(L"x", {500, 90}), types));
  // A missing value ranks below a present one.
  EXPECT_EQ(-1, CompareScoreRecords(ScoreRecord(L"x", {500}), fast, types));
  EXPECT_EQ(1, CompareScoreRecords(fast, ScoreRecord(L"x", {500}), types));
  EXPECT_EQ(0, CompareScoreRecords(ScoreRecord(L"x", {}), ScoreRecord(L"y", {}), types));
  // Minutes: lower is better; money and amount: higher; extremes do not wrap.
  EXPECT_EQ(
      1, CompareScoreRecords(ScoreRecord(L"x", {10}), ScoreRecord(L"y", {11}), {tsr::e_ScoreType_Minutes}));
  // The difference of these two overflows a 64-bit integer, so the order has to come from
  // comparing, not from the sign of a subtraction.
  EXPECT_EQ(1, CompareScoreRecords(ScoreRecord(L"x", {LLONG_MAX}), ScoreRecord(L"y", {LLONG_MIN}),
                                   {tsr::e_ScoreType_Money}));
  EXPECT_EQ(-1,
            CompareScoreRecords(ScoreRecord(L"x", {-1}), ScoreRecord(L"y", {1}), {tsr::e_ScoreType_Amount}));
}

TEST(ScoreRecordTest, TypeNamesAreExact) {
  EXPECT_EQ(tsr::e_ScoreType_Points, tsr::ScoreTypeFromString(L"points"));
  EXPECT_EQ(tsr::e_ScoreType_Amount, tsr::ScoreTypeFromString(L"amount"));
  // Names are case-sensitive, and an unknown or empty one gives -1.
  EXPECT_EQ(-1, tsr::ScoreTypeFromString(L"Points"));
  EXPECT_EQ(-1, tsr::ScoreTypeFromString(L""));
}

TEST(HighScoresTableTest, FullTableOfThree) {
  HighScoresTable table({tsr::e_ScoreType_Points}, 3);
  EXPECT_FALSE(table.AddRecords(std::vector<ScoreRecord>())) << "an empty list adds nothing";
  EXPECT_TRUE(
      table.AddRecords({ScoreRecord(L"a", {300}), ScoreRecord(L"b", {200}), ScoreRecord(L"c", {100})}));
  EXPECT_EQ((std::vector<std::wstring>{L"a:300", L"b:200", L"c:100"}), Names(table));
  // The table is full and 50 is below its last score of 100, so the record is refused.
  EXPECT_FALSE(table.AddRecord(ScoreRecord(L"d", {50})));
  EXPECT_EQ((std::vector<std::wstring>{L"a:300", L"b:200", L"c:100"}), Names(table));
  // Returns true although the visible table stays the same: the equal record counts as placed,
  // without a second "c" row.
  EXPECT_TRUE(table.AddRecord(ScoreRecord(L"c", {100}))) << "same player, same values";
  EXPECT_EQ((std::vector<std::wstring>{L"a:300", L"b:200", L"c:100"}), Names(table));
  // On a tie the newcomer goes ahead of the older record, so "c" drops off the end of the full
  // table.
  EXPECT_TRUE(table.AddRecord(ScoreRecord(L"e", {100})));
  EXPECT_EQ((std::vector<std::wstring>{L"a:300", L"b:200", L"e:100"}), Names(table));
  // Scores are cut or padded to the number of types.
  HighScoresTable two({tsr::e_ScoreType_Points, tsr::e_ScoreType_Seconds}, 5);
  // Padded to {1, 0}, while the next record is cut to {2, 3} and ranks first on points.
  two.AddRecord(ScoreRecord(L"x", {1}));
  two.AddRecord(ScoreRecord(L"y", {2, 3, 4}));
  ScoreRecord record;
  ASSERT_TRUE(two.GetRecord(0, record));
  EXPECT_EQ((std::vector<long long>{2, 3}), record.scores);
  ASSERT_TRUE(two.GetRecord(1, record));
  EXPECT_EQ((std::vector<long long>{1, 0}), record.scores);
  EXPECT_FALSE(two.GetRecord(2, record));
  // A type index past the end gives -1, as an unknown type name does.
  EXPECT_EQ(-1, two.GetScoreType(2));
}

TEST(HighScoresTableTest, FormatScore) {
  // The value is held in seconds: 125 is 2 * 60 + 5. Minutes do not roll over into hours, so 3700
  // gives 61:40.
  EXPECT_EQ(L"2:05", ScoreRecord::FormatScore(tsr::e_ScoreType_Minutes, 125));
  EXPECT_EQ(L"0:00", ScoreRecord::FormatScore(tsr::e_ScoreType_Minutes, 0));
  EXPECT_EQ(L"61:40", ScoreRecord::FormatScore(tsr::e_ScoreType_Minutes, 3700));
}

class HighScoresStoreTest : public gametest::GameFixture {
protected:
  void SetUp() override {
    GameFixture::SetUp();
    // Supplies the English thousands divider that the formatting of points looks up.
    Put("GameData/xml/text_framework.xml", "<Texts><PointsDivider><EN>.</EN></PointsDivider></Texts>");
    tsr::ResourceLoader::Instance().SetLanguageId(L"EN");
  }
  void Config(const std::string& body) {
    Put("GameData/xml/project.xml", "<project><Scores>" + body + "</Scores></project>");
    // Without this, a second call in the same test would still see the settings loaded for the
    // first.
    tsr::ResourceLoader::Instance().ClearCache();
  }
};

TEST_F(HighScoresStoreTest, ConfigurationFromSettings) {
  // Unknown type names are skipped, and if none is left the table ranks by points. Sizes from 1 to
  // 100 are accepted; 0, -3 and 101 fall back to 10, as a missing size does.
  struct Case {
    const char* body;
    unsigned size;
    std::vector<e_ScoreType> types;
  } const cases[] = {
      {"<TableSize>5</TableSize><Type>points, seconds</Type>",
       5,
       {tsr::e_ScoreType_Points, tsr::e_ScoreType_Seconds}},
      {"<Type>points,bananas</Type>", 10, {tsr::e_ScoreType_Points}},
      {"<Type>bananas</Type>", 10, {tsr::e_ScoreType_Points}},
      {"<TableSize>0</TableSize><Type>money</Type>", 10, {tsr::e_ScoreType_Money}},
      {"<TableSize>-3</TableSize>", 10, {tsr::e_ScoreType_Points}},
      {"<TableSize>101</TableSize>", 10, {tsr::e_ScoreType_Points}},
      {"<TableSize>100</TableSize>", 100, {tsr::e_ScoreType_Points}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Config(c.body);
    const HighScoresRegistrator config(L"project/Scores");
    EXPECT_EQ(c.size, config.GetTableSize());
    EXPECT_EQ(c.types, config.GetScoreTypes());
  }
  // A missing section gives the same defaults as an empty one.
  const HighScoresRegistrator missing(L"project/Nothing");
  EXPECT_EQ(10u, missing.GetTableSize());
  EXPECT_EQ(std::vector<e_ScoreType>{tsr::e_ScoreType_Points}, missing.GetScoreTypes());
  EXPECT_EQ(L"1.234.567", ScoreRecord::FormatScore(tsr::e_ScoreType_Points, 1234567));
}

TEST_F(HighScoresStoreTest, FiveRecordsRoundTripThroughTheDefaultPlayer) {
  Config("<TableSize>8</TableSize><Type>points,minutes</Type>");
  const HighScoresRegistrator config(L"project/Scores");
  HighScoresTable table(config.GetScoreTypes(), config.GetTableSize());
  // The second score exceeds 32 bits, so it survives only if it is stored and parsed as a 64-bit
  // value. Points rise with i, so P4, added last, ranks first.
  for (int i = 0; i < 5; ++i)
    table.AddRecord(ScoreRecord(L"P" + std::to_wstring(i), {100LL * i, 4000000000LL + i}));
  config.SaveHighScoresTable(table);
  EXPECT_TRUE(tsr::DefaultPlayerDataStorage().IsExist(tsr::c_PD_HighScores));
  RefCounterPtr<HighScoresTable> loaded;
  config.GetHighScoresTable(loaded);
  ASSERT_EQ(5u, loaded->GetRecordCount());
  for (unsigned i = 0; i < 5; ++i) {
    ScoreRecord a, b;
    table.GetRecord(i, a);
    loaded->GetRecord(i, b);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.scores, b.scores);
  }
  RefCounterPtr<tsr::XmlNode> root;
  tsr::DefaultPlayerDataStorage().Load(tsr::c_PD_HighScores, root);
  // Stored records and scores count from 1, so Record1 is table row 0.
  EXPECT_EQ(L"P4", root->GetString(L"Record1/Player", L""));
  EXPECT_EQ(L"400", root->GetString(L"Record1/Score1", L""));
  EXPECT_EQ(L"4000000004", root->GetString(L"Record1/Score2", L""));
  // AddNewRecord loads, adds and saves.
  config.AddNewRecord(ScoreRecord(L"Top", {1000, 1}));
  config.GetHighScoresTable(loaded);
  // The table holds 8, so the sixth record pushes nobody out, and its 1000 points beat the 400 of
  // P4.
  EXPECT_EQ(6u, loaded->GetRecordCount());
  ScoreRecord best;
  loaded->GetRecord(0, best);
  EXPECT_EQ(L"Top", best.name);
}

TEST_F(HighScoresStoreTest, DamagedOrShortDocumentsLoadWhatIsValid) {
  Config("<TableSize>3</TableSize><Type>points,seconds</Type>");
  const HighScoresRegistrator config(L"project/Scores");
  RefCounterPtr<HighScoresTable> loaded;
  config.GetHighScoresTable(loaded);
  EXPECT_EQ(0u, loaded->GetRecordCount()) << "no document";
  // Loading reads Record1, Record2 and so on, and stops at the first gap or incomplete record. In
  // the second case three records fill the table, so "d" is dropped despite the best score, and
  // the rest are sorted by points, not by file order. Without a Record1, or with broken XML, the
  // table is empty.
  struct Case {
    const char* document;
    std::vector<std::wstring> names;
  } const cases[] = {
      // The second record lacks a score: the load stops there.
      {"<HighScores><Record1><Player>a</Player><Score1>5</Score1><Score2>1</Score2></Record1>"
       "<Record2><Player>b</Player><Score1>4</Score1></Record2>"
       "<Record3><Player>c</Player><Score1>3</Score1><Score2>1</Score2></Record3></HighScores>",
       {L"a:5"}},
      // Records beyond the table size are dropped.
      {"<HighScores><Record1><Player>a</Player><Score1>1</Score1><Score2>1</Score2></Record1>"
       "<Record2><Player>b</Player><Score1>2</Score1><Score2>1</Score2></Record2>"
       "<Record3><Player>c</Player><Score1>3</Score1><Score2>1</Score2></Record3>"
       "<Record4><Player>d</Player><Score1>9</Score1><Score2>1</Score2></Record4></HighScores>",
       {L"c:3", L"b:2", L"a:1"}},
      {"<HighScores><Record2><Player>b</Player></Record2></HighScores>", {}},
      {"<HighScores><Record1><Player>a</", {}},
  };
  const std::string file =
      tsr::CharConv::WToU8(tsr::DefaultPlayerDataStorage().GetDataFilePath(tsr::c_PD_HighScores));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    // Nothing has been saved in this test, so the folder may not exist yet.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    mwtest::WriteFile(file, c.document);
    config.GetHighScoresTable(loaded);
    EXPECT_EQ(c.names, Names(*loaded));
  }
}

// A table that cannot be read now reads empty and is never written over; a
// damaged one is set aside, so a new record starts a fresh table.
TEST_F(HighScoresStoreTest, AnUnreadableTableIsLeftAlone) {
  Config("<TableSize>3</TableSize><Type>points</Type>");
  const HighScoresRegistrator config(L"project/Scores");
  const std::string file =
      tsr::CharConv::WToU8(tsr::DefaultPlayerDataStorage().GetDataFilePath(tsr::c_PD_HighScores));
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  const std::string kept = "<HighScores><Record1><Player>a</Player><Score1>5</Score1></Record1></HighScores>";
  mwtest::WriteFile(file, kept);
  {
    // The read error is confined to this block, so the check after it reads the real file.
    mwtest::FaultyFileSystem disk;
    disk.Fail(mwtest::FaultyFileSystem::e_Read, "HighScores", EIO);
    RefCounterPtr<HighScoresTable> loaded;
    config.GetHighScoresTable(loaded);
    EXPECT_EQ(0u, loaded->GetRecordCount());
    // Adding means load, add and save. After a failed read the save must not happen, or a table
    // holding just "new" would replace the record of "a".
    config.AddNewRecord(ScoreRecord(L"new", {1}));
  }
  EXPECT_EQ(kept, mwtest::ReadFile(file));

  // This file can be read but not parsed, unlike the read error above: its bytes move to a ".bad"
  // file next to it, and the new record is saved in a fresh table.
  mwtest::WriteFile(file, "<HighScores><Rec");
  config.AddNewRecord(ScoreRecord(L"new", {1}));
  EXPECT_EQ("<HighScores><Rec", mwtest::ReadFile(file + ".bad"));
  RefCounterPtr<HighScoresTable> loaded;
  config.GetHighScoresTable(loaded);
  EXPECT_EQ(std::vector<std::wstring>{L"new:1"}, Names(*loaded));
}

} // namespace
