/*
 * Exercises the debug log through the files it leaves on disk: what is written while it is on or
 * off, how a record is laid out, how the folders rotate, and what happens when the storage
 * location moves or cannot be used. The tests switch the log on through the DebugLog singleton,
 * stream records into it and read the files back as text. Outside the rotation test, the main log
 * is read after CloseStreams, DeleteAllObjects or a change of location has closed it, since
 * closing adds a line of its own.
 */
#include "RuntimeFixture.h"

#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>

#include <filesystem>

using namespace tsr;

namespace {

class DebugLogTest : public mwtest::RuntimeFixture {};

TEST_F(DebugLogTest, LoggingOffCreatesNothing) {
  DebugLogStream& stream = LogStream(e_LogRecord_Info);
  EXPECT_TRUE(stream.IsDisabled());
  stream << L"lost" << 42;
  // A stream with its own name is refused in the same way as the main one, so not even the root
  // folder may appear.
  DebugLog::Instance().GetStream("sound-debug", e_LogRecord_Error) << "lost too";
  EXPECT_FALSE(DebugLog::Instance().IsGenerationChanged());
  EXPECT_FALSE(mwtest::FileExists(Root()));

  // Switching off again closes nothing; later records vanish.
  DebugLog::Instance().Enable(true);
  LogStream(e_LogRecord_Info) << L"kept";
  DebugLog::Instance().Enable(false);
  LogStream(e_LogRecord_Info) << L"dropped";
  DebugLog::Instance().Enable(true);
  LogStream(e_LogRecord_Info) << L"kept again";
  DebugLog::Instance().CloseStreams();
  const std::string text = mwtest::ReadFile(MainLog());
  EXPECT_TRUE(mwtest::Contains(text, "kept again"));
  EXPECT_FALSE(mwtest::Contains(text, "dropped"));
}

TEST_F(DebugLogTest, RecordLayoutTagsAndFooter) {
  DebugLog::Instance().Enable(true);
  LogStream(e_LogRecord_Info) << L"Gr\u00fc\u00dfe " << 42 << L" " << 0.25;
  LogStream(e_LogRecord_Exception) << std::string("narrow");
  LogStream(e_LogRecord_Warning) << L"w";
  LogStream(e_LogRecord_Error) << L"e";
  LogStream(7) << L"no tag";
  DebugLog::Instance().GetStream("sound-debug", e_LogRecord_Info) << L"beep";
  // Destroying the singletons ends the log, which adds the two closing lines expected below before
  // the file is read.
  FrameworkSingletonFactory::DeleteAllObjects();

  const std::string text = mwtest::ReadFile(MainLog());
  ASSERT_FALSE(text.empty());
  // A line break comes before each record and not after it, so the split text starts with an empty
  // line and has none at the end.
  EXPECT_NE('\n', text.back());
  const auto lines = mwtest::SplitLines(text);
  // One empty line, five records and two closing lines make eight.
  ASSERT_EQ(8u, lines.size()) << text;
  EXPECT_EQ("", lines[0]);
  // The wide text arrives as UTF-8, so u-umlaut is the two bytes 303 274 in octal, and 0.25 is
  // printed with six decimals. Level 7 has no tag, which leaves just the blank that otherwise
  // separates tag and text.
  const char* expected[] = {
      "(Info) Gr\303\274\303\237e 42 0.250000",
      "(Exception) narrow",
      "(Warning) w",
      "(Error) e",
      " no tag",
      "(Info) DebugLog stopped.",
      "(Info) Log file closed.",
  };
  for (std::size_t i = 0; i < 7; ++i)
    EXPECT_TRUE(mwtest::IsRecord(lines[i + 1], expected[i])) << lines[i + 1];

  const auto other = mwtest::SplitLines(mwtest::ReadFile(Root() + "/ProgramLog/Current/sound-debug.log"));
  // The named file gets the closing line but not "DebugLog stopped.", which goes to the main log.
  ASSERT_EQ(3u, other.size());
  EXPECT_TRUE(mwtest::IsRecord(other[1], "(Info) beep"));
  EXPECT_TRUE(mwtest::IsRecord(other[2], "(Info) Log file closed."));
}

struct RotationCase {
  const char* name;
  std::vector<std::string> before; // files below ProgramLog
  std::vector<std::string> present;
  std::vector<std::string> gone;
};

TEST_F(DebugLogTest, FirstRecordRotatesTheFolders) {
  // With a Current folder, it replaces Previous as a whole, so older.log disappears. Without one,
  // the log root is emptied first, which takes Previous and the stray file with it.
  const RotationCase cases[] = {
      {"current becomes previous",
       {"Current/tsr1-debug.log", "Current/old.log", "Previous/older.log"},
       {"Previous/tsr1-debug.log", "Previous/old.log", "Current/tsr1-debug.log"},
       {"Previous/older.log", "Current/old.log"}},
      {"no current: the log root goes",
       {"Previous/older.log", "stray.txt"},
       {"Current/tsr1-debug.log"},
       {"Previous", "stray.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Rotation happens once in the life of a log object, so each case needs a new one. This also
    // discards the storage location, which is why it is set again below before the first record.
    FrameworkSingletonFactory::DeleteAllObjects();
    mwtest::TempDir temp;
    const std::string logRoot = temp.File("ProgramLog");
    for (const auto& file : c.before) {
      std::filesystem::create_directories(std::filesystem::path(logRoot + "/" + file).parent_path());
      mwtest::WriteFile(logRoot + "/" + file, "OLD RUN");
    }
    ApplicationDataStorage::Instance().SetCustomLocation(temp.WPath());
    DebugLog::Instance().Enable(true);
    LogStream(e_LogRecord_Info) << L"first";
    EXPECT_TRUE(DebugLog::Instance().IsGenerationChanged());
    LogStream(e_LogRecord_Info) << L"second";
    for (const auto& file : c.present)
      EXPECT_TRUE(mwtest::FileExists(logRoot + "/" + file)) << file;
    for (const auto& file : c.gone)
      EXPECT_FALSE(mwtest::FileExists(logRoot + "/" + file)) << file;
    // Rotation happens once: both records are in the same file.
    const std::string current = mwtest::ReadFile(logRoot + "/Current/tsr1-debug.log");
    // The file is read while the log still has it open, so records have to reach the disk without
    // a close.
    EXPECT_TRUE(mwtest::Contains(current, "first") && mwtest::Contains(current, "second")) << current;
    EXPECT_FALSE(mwtest::Contains(current, "OLD RUN"));
    FrameworkSingletonFactory::DeleteAllObjects();
  }
}

TEST_F(DebugLogTest, LocationChangeClosesFilesAndReopensAtTheNewPlace) {
  mwtest::TempDir other;
  const std::string otherLog = other.File("ProgramLog/Current/tsr1-debug.log");
  std::filesystem::create_directories(other.File("ProgramLog/Current"));
  // The old file lies where the second log will be opened. As rotation is already used up by then,
  // it must be overwritten and not moved to Previous.
  mwtest::WriteFile(otherLog, "OLD FILE");

  DebugLog::Instance().Enable(true);
  LogStream(e_LogRecord_Info) << L"at the first place";
  // The change itself closes the open files, so the first log can be read without calling
  // CloseStreams.
  ApplicationDataStorage::Instance().SetCustomLocation(other.WPath());

  const auto first = mwtest::SplitLines(mwtest::ReadFile(MainLog()));
  ASSERT_EQ(3u, first.size());
  EXPECT_TRUE(mwtest::IsRecord(first[2], "(Info) Log file closed."));

  LogStream(e_LogRecord_Info) << L"at the second place";
  DebugLog::Instance().CloseStreams();
  const std::string second = mwtest::ReadFile(otherLog);
  EXPECT_FALSE(mwtest::Contains(second, "OLD FILE"));
  EXPECT_TRUE(mwtest::Contains(second, "(Info) Application data storage location changed: " + other.Path()));
  EXPECT_TRUE(mwtest::Contains(second, "at the second place"));
  // No second rotation at the new place.
  EXPECT_FALSE(mwtest::FileExists(other.File("ProgramLog/Previous")));
}

TEST_F(DebugLogTest, UnwritableFolderSwallowsRecordsWithoutRecursion) {
  // A regular file in place of the root folder makes it impossible to create the log folders below
  // it.
  mwtest::WriteFile(Root(), "a file where the folder should be");
  DebugLog::Instance().Enable(true);
  EXPECT_NO_THROW(LogStream(e_LogRecord_Info) << L"vanishes");
  // Exceptions still work and are logged nowhere.
  EXPECT_THROW(ExceptionStream() << L"boom" << ExceptionEnd, Exception);
  EXPECT_EQ("a file where the folder should be", mwtest::ReadFile(Root()));
}

} // namespace
