/*
 * Checks the text an Exception carries, the log record it leaves, and how message boxes behave
 * when they are suppressed. The record is written when the exception is constructed, so throwing,
 * catching and rethrowing add nothing to the log. ReportError goes through the same message box
 * path as MessageBox::Show, and a suppressed box turns into a log entry.
 */
#include "RuntimeFixture.h"
#include "Support/ScopedEnv.h"

#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/MessageBox.h>

#include <iomanip>

using namespace tsr;

namespace {

class ExceptionTest : public mwtest::RuntimeFixture {
protected:
  // The (Exception) records of the main log, read after closing it.
  std::vector<std::string> ExceptionRecords() {
    // The log must be closed before it is read, and that destroys the singletons, so a test calls
    // this last.
    FrameworkSingletonFactory::DeleteAllObjects();
    std::vector<std::string> records;
    for (const auto& line : mwtest::SplitLines(mwtest::ReadFile(MainLog())))
      if (mwtest::Contains(line, "(Exception)"))
        records.push_back(line.substr(line.find("(Exception)")));
    return records;
  }
};

// The marker returned when nothing is thrown differs from the expected messages, so a missing
// throw shows up as a failed comparison.
std::wstring MessageOf(void (*thrower)(const std::wstring&)) {
  try {
    thrower(L"Foo");
  } catch (const Exception& e) {
    return e.GetText();
  }
  return L"(nothing thrown)";
}

} // namespace

TEST_F(ExceptionTest, ConstructionLogsOneRecordWithTheWholeMessage) {
  DebugLog::Instance().Enable(true);
  { Exception uncaught(L"never thrown"); }
  try {
    // Manipulators work as on a standard stream: 3 is written in decimal, and after std::hex 255
    // comes out as ff.
    ExceptionStream() << L"Location '" << std::wstring(L"Hall") << L"' has " << 3 << L" doors, 0x" << std::hex
                      << 255 << L"." << ExceptionEnd;
  } catch (const Exception& e) {
    EXPECT_EQ(e.GetText(), L"Location 'Hall' has 3 doors, 0xff.");
    try {
      throw; // rethrowing logs nothing more
    } catch (const Exception&) {
    }
  }
  EXPECT_EQ(ExceptionRecords(), (std::vector<std::string>{"(Exception) never thrown",
                                                          "(Exception) Location 'Hall' has 3 doors, 0xff."}));
}

TEST_F(ExceptionTest, StandardMessages) {
  EXPECT_EQ(MessageOf(Exception::ThrowInvalidCallException), L"Invalid call. Function Foo.");
  EXPECT_EQ(MessageOf(Exception::ThrowInvalidArgumentException), L"Invalid argument. Function Foo.");
  EXPECT_EQ(MessageOf(Exception::ThrowNotImplementedException), L"Function Foo is not implemented.");
  EXPECT_EQ(MessageOf(Exception::ThrowResourceNotFoundException),
            L"Resource is not found or invalid \"Foo\".");
  try {
    // Ending the stream with no text still throws, with an empty message.
    ExceptionStream() << ExceptionEnd;
  } catch (const Exception& e) {
    EXPECT_EQ(e.GetText(), L"");
  }
}

TEST_F(ExceptionTest, ReportErrorWithoutADisplayIsLoggedNotShown) {
  DebugLog::Instance().Enable(true);
  setenv("MW_NO_MESSAGE_BOX", "1", 1);
  Exception(L"shown").ReportError();
  // A suppressed box returns 0 at once, as no button was pressed.
  EXPECT_EQ(MessageBox::Show(L"About", L"text", e_MessageBoxIcon_Question, e_MessageBoxButtons_Ok), 0);
  FrameworkSingletonFactory::DeleteAllObjects();
  const std::string log = mwtest::ReadFile(MainLog());
  EXPECT_TRUE(mwtest::Contains(log, "Message box \"TSR1 Exception\": shown"));
  EXPECT_TRUE(mwtest::Contains(log, "Message box \"About\": text"));
}

// Only a value that switches it on keeps the boxes away; "0" and an empty
// value leave them shown, as no value does.
TEST_F(ExceptionTest, OnlyASwitchedOnSettingSuppressesMessageBoxes) {
  struct Case {
    // A null value stands for the variable being unset.
    const char* value;
    bool suppressed;
  } const cases[] = {{nullptr, false}, {"0", false}, {"", false}, {"1", true}, {"yes", true}};
  for (const Case& c : cases) {
    const mwtest::ScopedEnv setting("MW_NO_MESSAGE_BOX", c.value);
    EXPECT_EQ(c.suppressed, MessageBox::AreSuppressed()) << (c.value ? c.value : "(unset)");
  }
}
