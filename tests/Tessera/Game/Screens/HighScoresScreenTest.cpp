/*
 * Checks the rows, layout, defaults and loop of the high score screen against project XML written
 * for each test. Build writes the settings and constructs the screen, Store saves records through
 * the registrator, Open starts a loop, and Rows reads the text objects back as strings. Build has
 * to come before Open, and Open before Rows. Stored records and language changes are looked for
 * only after a further Open.
 */
#include "Tessera/Game/Screens/ScreensTestSupport.h"

#include <Tessera/Game/HighScoresRegistrator.h>
#include <Tessera/Game/Screens/HighScoresScreen.h>

using namespace screentest;
using tsr::HighScoresScreen;
using tsr::RefCounterPtr;
using tsr::ScoreRecord;

namespace {

// Places the given settings at the head of the HighScores node. The four column texts are designed
// once, at y 50, and the screen makes its rows from them. Only Values and Values1 exist, so this
// layout serves at most two score types.
std::string ProjectXml(const std::string& scores) {
  return R"(<project>
  <TText><Source>Main</Source></TText>
  <TButton><Source>gfx/plain</Source></TButton>
  <Screens><HighScores>)" +
         scores + R"(
    <TText>
      <Positions><Position>10,50</Position></Positions>
      <Names><Position>40,50</Position></Names>
      <Values><Position>200,50</Position></Values>
      <Values1><Position>300,50</Position></Values1>
      <Title><Text>Best</Text><Position>10,10</Position></Title>
    </TText>
    <TButton><Close><Position>500,10</Position></Close><Other><Position>500,40</Position></Other></TButton>
  </HighScores></Screens>
</project>)";
}

// Name1 and Name2 belong to Value1 and Value2; later default values have no name here. Only Name1
// has a German form, which the language test relies on.
const char* const c_ProjectTexts = R"(<Texts><Screens><HighScores><DefaultNames>
  <Name1><EN>Ann</EN><DE>Anna</DE></Name1><Name2><EN>Bob</EN></Name2>
</DefaultNames></HighScores></Screens></Texts>)";

class HighScoresScreenTest : public ScreenFixture {
protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    Put("GameData/xml/text_project.xml", c_ProjectTexts);
    // The divider separates thousands in points, so 1000 is shown as 1.000.
    Put("GameData/xml/text_framework.xml", "<Texts><PointsDivider><EN>.</EN></PointsDivider></Texts>");
  }
  void TearDown() override {
    // The screen was built on the fixture's context, so it is released before the base class takes
    // that down.
    scores = nullptr;
    ScreenFixture::TearDown();
  }
  void Build(const std::string& settings) {
    Put("GameData/xml/project.xml", ProjectXml(settings));
    // The constructor reads the settings, so the cache must be cleared between writing the XML and
    // building the screen.
    tsr::ResourceLoader::Instance().ClearCache();
    scores = new HighScoresScreen(*context, tsr::ProgressInfo::NoProgress(), L"project/Screens/HighScores");
  }
  // Each opening starts a new loop.
  void Open() {
    scores->QuitScreenLoop();
    scores->SetActive(true);
    scores->InitScreenLoop(false);
  }
  // Every row as "place name value...", from the row objects in drawing order.
  std::vector<std::wstring> Rows() const {
    // The order gives the column number used below, so columns may not exceed these four entries.
    const std::vector<std::wstring> names = {L"Positions", L"Names", L"Values", L"Values1"};
    std::vector<std::vector<std::wstring>> cells(columns);
    for (const auto& object : scores->GetObjects().GetObjectVector())
      if (auto* text = dynamic_cast<tsr::TText*>(object.Get()))
        for (size_t c = 0; c < columns; ++c)
          if (text->GetObjectName() == names[c])
            cells[c].push_back(Shown(*text));
    std::vector<std::wstring> rows;
    // The Positions column sets the number of rows. A shorter column shows up as <missing> in the
    // comparison, while surplus cells in a longer one are not reported.
    for (size_t r = 0; r < cells[0].size(); ++r) {
      std::wstring row;
      for (size_t c = 0; c < columns; ++c)
        row += (c ? L" " : L"") + (r < cells[c].size() ? cells[c][r] : L"<missing>");
      rows.push_back(row);
    }
    return rows;
  }
  void Store(const std::vector<ScoreRecord>& records,
             const std::wstring& path = L"project/Screens/HighScores") {
    // The table takes its score types and size from the same configuration that saves it, so the
    // XML for the path should be written before this call if its settings matter.
    const tsr::HighScoresRegistrator config(path);
    tsr::HighScoresTable table(config.GetScoreTypes(), config.GetTableSize());
    table.AddRecords(records);
    config.SaveHighScoresTable(table);
  }

  // Number of leading columns that Rows reads: 3 covers place, name and one score, 4 adds the
  // second score.
  size_t columns = 3;
  RefCounterPtr<HighScoresScreen> scores;
};

TEST_F(HighScoresScreenTest, FreePlacesTakeTheDefaultsSortedByValue) {
  Build("<TableSize>10</TableSize><Type>points</Type><OffsetPositions>20</OffsetPositions><DefaultValues>"
        "<Value1>100</Value1><Value2>900</Value2><Value3>300</Value3><Value4>400</Value4><Value5>500</Value5>"
        "<Value6>600</Value6><Value7>700</Value7><Value8>800</Value8><Value9>200</Value9>"
        "<Value10>1000</Value10></DefaultValues>");
  Open();
  // With nothing stored, all ten defaults are used and sorted: Value10 with 1000 leads without a
  // name of its own, Bob's 900 follows and Ann's 100 is last.
  const std::vector<std::wstring> rows = Rows();
  ASSERT_EQ(10u, rows.size());
  EXPECT_EQ(L"1 Default 1.000", rows[0]);
  EXPECT_EQ(L"2 Bob 900", rows[1]);
  EXPECT_EQ(L"10 Ann 100", rows[9]);
  // Three stored records: the defaults with the indices 6 down to 0 fill up.
  Store({ScoreRecord(L"Zed", {650}), ScoreRecord(L"Yan", {50}), ScoreRecord(L"Xia", {5000})});
  Open();
  // Three of ten places are taken, so seven defaults remain in use, Value1 to Value7. The values
  // 800, 200 and 1000 of Value8 to Value10 therefore do not appear, although two of them would
  // rank high.
  const std::vector<std::wstring> mixed = Rows();
  EXPECT_EQ((std::vector<std::wstring>{L"1 Xia 5.000", L"2 Bob 900", L"3 Default 700", L"4 Zed 650",
                                       L"5 Default 600", L"6 Default 500", L"7 Default 400", L"8 Default 300",
                                       L"9 Ann 100", L"10 Yan 50"}),
            mixed)
      << "ordered by value; the default player's name stands in for missing default names";
}

TEST_F(HighScoresScreenTest, RowsAreLaidOutFromTheDesignedRow) {
  Build("<TableSize>5</TableSize><Type>points,minutes</Type><OffsetPositions>20</OffsetPositions>"
        "<OffsetPoints>30</OffsetPoints>");
  columns = 4;
  Open();
  // Empty cells still get their joining space, so each number is followed by three spaces for the
  // three empty columns.
  EXPECT_EQ((std::vector<std::wstring>{L"1   ", L"2   ", L"3   ", L"4   ", L"5   "}), Rows())
      << "no defaults: only the numbers";
  RefCounterPtr<tsr::TText> title;
  // Title comes after the column texts in the XML but must be first in the object list, which
  // shows that the rows were put behind it.
  scores->GetObjects().GetExistingObject(L"Title", title);
  EXPECT_EQ(title.Get(), scores->GetObjects().GetObjectVector()[0].Get())
      << "the rows are drawn after the other objects";
  std::vector<float> positions, values1;
  for (const auto& object : scores->GetObjects().GetObjectVector()) {
    auto* text = dynamic_cast<tsr::TText*>(object.Get());
    if (!text)
      continue;
    const float y = text->GetText().Placement().GetPosition(false).y;
    if (text->GetObjectName() == L"Positions")
      positions.push_back(y);
    if (text->GetObjectName() == L"Values1")
      values1.push_back(y);
  }
  // Place numbers step by OffsetPositions: 50 + 4 * 20 = 130 for the fifth row.
  EXPECT_EQ((std::vector<float>{50, 70, 90, 110, 130}), positions);
  // The second score column steps by OffsetPoints instead: 50 + 4 * 30 = 170.
  EXPECT_EQ((std::vector<float>{50, 80, 110, 140, 170}), values1);
  Store({ScoreRecord(L"Kim", {500, 125})});
  Open();
  // The second type shows 125 as minutes and seconds, 2 * 60 + 5, hence 2:05.
  EXPECT_EQ(L"1 Kim 500 2:05", Rows()[0]);
}

TEST_F(HighScoresScreenTest, MoreStoredRecordsThanPlacesAddNoDefaults) {
  // Saved through a path that ProjectXml has no node for, so the table size of 2 configured below
  // does not limit what is stored. The screen still finds these records and shows the best two of
  // the four.
  Store({ScoreRecord(L"a", {1}), ScoreRecord(L"b", {2}), ScoreRecord(L"c", {3}), ScoreRecord(L"d", {4})},
        L"project/Wide");
  Build("<TableSize>2</TableSize><OffsetPositions>20</OffsetPositions><DefaultValues><Value1>99</Value1>"
        "<Value2>x7, 5,,</Value2></DefaultValues>");
  ASSERT_EQ(2u, scores->GetDefaultRecords().size());
  // Of the tokens in "x7, 5,," only 5 is a number; x7 and the empty ones are skipped without
  // shifting or rejecting the record.
  EXPECT_EQ(std::vector<long long>{5}, scores->GetDefaultRecords()[1].scores) << "a token that is no number";
  Open();
  EXPECT_EQ((std::vector<std::wstring>{L"1 d 4", L"2 c 3"}), Rows());
}

TEST_F(HighScoresScreenTest, EscapeAndCloseEndTheLoop) {
  Build("<OffsetPositions>20</OffsetPositions>");
  Open();
  // Return and a button other than Close come first, since both must leave the loop running for
  // the Escape check to mean anything.
  window->GetKeyboardInput().FireKeyDown(tsr::e_Key_Return, false);
  Click(*Find<tsr::TButton>(*scores, L"Other"));
  EXPECT_TRUE(scores->IsScreenLoopRunning());
  window->GetKeyboardInput().FireKeyDown(tsr::e_Key_Escape, false);
  EXPECT_FALSE(scores->IsScreenLoopRunning());
  // Escape has ended the loop, so Close needs a new one.
  Open();
  Click(*Find<tsr::TButton>(*scores, L"Close"));
  EXPECT_FALSE(scores->IsScreenLoopRunning());
}

TEST_F(HighScoresScreenTest, MissingRequiredSettingsThrow) {
  Put("GameData/xml/project.xml", ProjectXml(""));
  tsr::ResourceLoader::Instance().ClearCache();
  // Constructed directly instead of through Build, so the exception arises inside the macro and
  // scores stays null.
  EXPECT_THROW(HighScoresScreen(*context, tsr::ProgressInfo::NoProgress(), L"project/Screens/HighScores"),
               tsr::Exception)
      << "no OffsetPositions";
  Put("GameData/xml/project.xml",
      ProjectXml("<Type>points,money,amount</Type><OffsetPositions>1</OffsetPositions>"));
  tsr::ResourceLoader::Instance().ClearCache();
  // Three types need the designed texts Values, Values1 and Values2, and the XML stops at Values1.
  EXPECT_THROW(HighScoresScreen(*context, tsr::ProgressInfo::NoProgress(), L"project/Screens/HighScores"),
               tsr::Exception)
      << "no Values2";
}

TEST_F(HighScoresScreenTest, DefaultNamesFollowACommittedLanguageChange) {
  Build("<TableSize>3</TableSize><OffsetPositions>20</OffsetPositions><DefaultValues><Value1>5</Value1>"
        "</DefaultValues>");
  Open();
  EXPECT_EQ(L"1 Ann 5", Rows()[0]);
  tsr::ResourceLoader::Instance().SetLanguageId(L"DE");
  tsr::Locale& locale = tsr::Locale::Instance();
  // The signal is sent by hand with the temporary flag set. Reopening must then still show the
  // English name although the language id is already DE.
  locale.GetEventSource(false).Signal(&tsr::LocaleEventSink::OnLanguageChange, locale, true);
  Open();
  EXPECT_EQ(L"1 Ann 5", Rows()[0]) << "a temporary change keeps the names";
  // The same signal without the flag makes the screen take the names anew, so the next opening
  // shows Anna.
  locale.GetEventSource(false).Signal(&tsr::LocaleEventSink::OnLanguageChange, locale, false);
  Open();
  EXPECT_EQ(L"1 Anna 5", Rows()[0]);
}

} // namespace
