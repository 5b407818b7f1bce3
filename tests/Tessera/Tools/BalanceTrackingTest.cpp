/*
 * Checks how tracking counters become text, how a record becomes one semicolon-separated row, and
 * how the storage writes rows to its file. A record holds counters in the order they were added,
 * and each contributes its name, column type and value to the row. The storage is a singleton with
 * a switch: the tests expect it to start disabled, and it creates its folder and file only once it
 * is enabled. The failure test also reads the debug log, because dropped rows leave their only
 * trace there.
 */
#include "ToolsFixture.h"

#include <Tessera/Nucleus/BalanceTrackingRecord.h>
#include <Tessera/Nucleus/BalanceTrackingStorage.h>
#include <Tessera/Nucleus/BlobTrackingCounter.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DateTimeTrackingCounter.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/GuidTrackingCounter.h>
#include <Tessera/Nucleus/Int64TrackingCounter.h>
#include <Tessera/Nucleus/IntTrackingCounter.h>
#include <Tessera/Nucleus/StringTrackingCounter.h>
#include <Tessera/Nucleus/TimeIntervalTrackingCounter.h>
#include <Tessera/Nucleus/TimeIntervalTrackingSentry.h>

#include <limits>

using namespace tsr;

namespace {

class BalanceTrackingTest : public mwtest::ToolsFixture {
protected:
  // Makes a fresh record for table Level with two counters, whose order fixes the order of the
  // columns. The length 32 becomes part of the column type, which is why rows show String32.
  static RefCounterPtr<BalanceTrackingRecord> LevelRecord(const std::wstring& name = L"Hero") {
    RefCounterPtr<BalanceTrackingRecord> record(new BalanceTrackingRecord(L"Level"));
    record->AddCounter(RefCounterPtr<BalanceTrackingCounter>(new IntTrackingCounter(L"Clicks", 12)));
    record->AddCounter(RefCounterPtr<BalanceTrackingCounter>(new StringTrackingCounter(L"Name", 32, name)));
    return record;
  }
  std::string DataFile() const { return m_temp.File("root/BalanceTracking/BalancingData.csv"); }
};

TEST_F(BalanceTrackingTest, CountersWriteTheirValueTexts) {
  struct Case {
    BalanceTrackingCounter* counter;
    const wchar_t* type;
    const wchar_t* text;
  };
  // Seconds are cut, not rounded: 3725.9 gives 1 hour, 2 minutes and 5 seconds. Hours run past a
  // day, so 360000 seconds give 100:00:00. A string length of -1 leaves the number out of the
  // column type. The largest time value lies beyond what a calendar year can hold and gives the
  // error text.
  const Case cases[] = {
      {new TimeIntervalTrackingCounter(L"t", 3725.9), L"TimeInterval", L"01:02:05"},
      {new TimeIntervalTrackingCounter(L"t", 0), L"TimeInterval", L"00:00:00"},
      {new TimeIntervalTrackingCounter(L"t", 360000), L"TimeInterval", L"100:00:00"},
      {new BlobTrackingCounter(L"b", {0x0a, 0xff}), L"Blob", L"0x0aff"},
      {new BlobTrackingCounter(L"b"), L"Blob", L"0x"},
      {new DoubleTrackingCounter(L"d", 1.5), L"Double", L"1.500000"},
      {new IntTrackingCounter(L"i", -7), L"Integer", L"-7"},
      {new Int64TrackingCounter(L"i", 1LL << 40), L"Int64", L"1099511627776"},
      {new StringTrackingCounter(L"s", -1, L"x"), L"String", L"x"},
      {new GuidTrackingCounter(L"g"), L"Guid", L""},
      {new DateTimeTrackingCounter(L"d", std::numeric_limits<std::time_t>::max()), L"DateTime",
       L"time error"},
  };
  for (const Case& c : cases) {
    // The table holds raw pointers, and this smart pointer takes over each counter for the length
    // of one pass.
    RefCounterPtr<BalanceTrackingCounter> counter(c.counter);
    EXPECT_EQ(c.type, counter->GetColumnType());
    EXPECT_EQ(c.text, counter->GetDataString()) << CharConv::WToU8(c.type);
  }
  std::tm moment{};
  moment.tm_year = 2009 - 1900;
  moment.tm_mon = 2;
  moment.tm_mday = 4;
  moment.tm_hour = 5;
  moment.tm_min = 6;
  moment.tm_sec = 7;
  // Minus one lets mktime decide whether daylight saving time applies. The moment is built in
  // local time and is expected back in local time, so the check does not depend on the time zone
  // of the machine.
  moment.tm_isdst = -1;
  EXPECT_EQ(L"2009-03-04 05:06:07", DateTimeTrackingCounter(L"d", std::mktime(&moment)).GetDataString());
}

TEST_F(BalanceTrackingTest, RowsQuoteOnlyWhatWouldBreakThem) {
  struct Case {
    std::wstring name;
    std::string row;
  };
  // A separator, a quote or a line break puts the value in quotes, and inner quotes are doubled:
  // say "hi" becomes "say ""hi""". Spaces and non-ASCII letters need no quotes, and the latter are
  // written as UTF-8.
  const Case cases[] = {
      {L"Hero", "T_Level;Clicks;Integer;12;Name;String32;Hero\n"},
      {L"a;b", "T_Level;Clicks;Integer;12;Name;String32;\"a;b\"\n"},
      {L"say \"hi\"", "T_Level;Clicks;Integer;12;Name;String32;\"say \"\"hi\"\"\"\n"},
      {L"two\nlines", "T_Level;Clicks;Integer;12;Name;String32;\"two\nlines\"\n"},
      {L"M\u00fcller \u6c34", "T_Level;Clicks;Integer;12;Name;String32;M\xc3\xbcller \xe6\xb0\xb4\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.row, BalanceTrackingStorage::FormatRow(L"T_", *LevelRecord(c.name)));
}

TEST_F(BalanceTrackingTest, RecordsGoToTheFileOnlyWhileEnabled) {
  BalanceTrackingStorage& storage = BalanceTrackingStorage::Instance();
  storage.SetTablesPefix(L"T_");
  // While disabled, a record is dropped without even creating the folder, and no user id is handed
  // out.
  storage.AddRecord(*LevelRecord());
  EXPECT_FALSE(mwtest::FileExists(m_temp.File("root/BalanceTracking")));
  EXPECT_TRUE(storage.GetUserId().IsNull());

  storage.Enable(true);
  storage.AddRecord(*LevelRecord());
  storage.AddRecord(*LevelRecord(L"\u00e4"));
  // Both rows are there, so the second record was appended. The one added while disabled has left
  // nothing behind.
  EXPECT_EQ(
      "T_Level;Clicks;Integer;12;Name;String32;Hero\nT_Level;Clicks;Integer;12;Name;String32;\xc3\xa4\n",
      mwtest::ReadFile(DataFile()));
  EXPECT_EQ(CharConv::U8ToW(DataFile()), storage.GetDataFilePath());

  storage.Enable(false);
  storage.AddRecord(*LevelRecord());
  // Closing the stream makes the next record open the file anew, which discards the old rows.
  // Without it the new row would not be expected to stand alone.
  storage.CloseDataStream();
  storage.Enable(true);
  storage.AddRecord(*LevelRecord(L"new run"));
  EXPECT_EQ("T_Level;Clicks;Integer;12;Name;String32;new run\n", mwtest::ReadFile(DataFile()));
}

TEST_F(BalanceTrackingTest, UserIdIsKeptInItsFile) {
  BalanceTrackingStorage& storage = BalanceTrackingStorage::Instance();
  std::filesystem::create_directories(m_temp.File("root/BalanceTracking"));
  const std::string known = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
  // The stored id ends with a line break, which must not keep it from being parsed.
  mwtest::WriteFile(m_temp.File("root/BalanceTracking/UserId.txt"), known + "\n");
  storage.Enable(true);
  EXPECT_EQ(CharConv::U8ToW(known), GuidFactory::Instance().CreateGuidString(storage.GetUserId()));

  std::filesystem::remove(m_temp.File("root/BalanceTracking/UserId.txt"));
  // With the old file gone and the data location moved, a new id has to be made. It is written to
  // the new folder without a line break, and the next call must return the same one.
  ApplicationDataStorage::Instance().SetCustomLocation(m_temp.WPath() + L"/other");
  const Guid made = storage.GetUserId();
  EXPECT_FALSE(made.IsNull());
  EXPECT_NE(CharConv::U8ToW(known), GuidFactory::Instance().CreateGuidString(made));
  EXPECT_EQ(CharConv::WToU8(GuidFactory::Instance().CreateGuidString(made)),
            mwtest::ReadFile(m_temp.File("other/BalanceTracking/UserId.txt")));
  EXPECT_EQ(made, storage.GetUserId());
}

TEST_F(BalanceTrackingTest, FailedOpenThrowsOnceThenDropsRows) {
  BalanceTrackingStorage& storage = BalanceTrackingStorage::Instance();
  std::filesystem::create_directories(m_temp.File("root"));
  // A plain file takes the name of the folder, so the folder cannot be created and opening the
  // data file fails.
  mwtest::WriteFile(m_temp.File("root/BalanceTracking"), "a file in the way");
  DebugLog::Instance().Enable(true);
  storage.Enable(true);
  try {
    storage.AddRecord(*LevelRecord());
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(L"Error opening balance tracking file for writing. Path: " + storage.GetDataFilePath(),
              e.GetText());
  }
  // After the first failure the storage gives up quietly, so tracking that cannot work does not
  // disturb the caller again and again.
  EXPECT_NO_THROW(storage.AddRecord(*LevelRecord()));
  EXPECT_NO_THROW(storage.AddRecord(*LevelRecord()));
  EXPECT_EQ("a file in the way", mwtest::ReadFile(m_temp.File("root/BalanceTracking")));
  // The dropped records are still logged; the one that threw is not.
  DebugLog::Instance().CloseStreams();
  const std::string log = mwtest::ReadFile(
      CharConv::WToU8(DebugLog::Instance().GetLogDirectory(e_LogGeneration_Current)) + "/tsr1-debug.log");
  int added = 0;
  // Each search resumes one character after the last match, so the loop counts each occurrence
  // once and ends at npos.
  for (std::size_t at = log.find("Add balance tracking record. Table: Level"); at != std::string::npos;
       at = log.find("Add balance tracking record. Table: Level", at + 1))
    ++added;
  EXPECT_EQ(2, added);
}

TEST_F(BalanceTrackingTest, SentryAddsItsLifetime) {
  RefCounterPtr<TimeIntervalTrackingCounter> counter(new TimeIntervalTrackingCounter(L"play", 10));
  { TimeIntervalTrackingSentry sentry(counter); }
  EXPECT_GE(counter->GetValue(), 10.0);
  EXPECT_LT(counter->GetValue(), 20.0);
}

} // namespace
