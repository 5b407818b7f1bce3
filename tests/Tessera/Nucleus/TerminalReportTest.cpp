// What standard error says when the game stops: the reason, and the log only
// when this run writes it.
#include "Nucleus/Linux/FileOperationsLinux.h"
#include "Support/TestSupport.h"

#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Nucleus/TerminalReport.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace {

class TerminalReportTest : public ::testing::Test {
protected:
  void SetUp() override {
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
    tsr::ApplicationDataStorage::Instance().SetCustomLocation(m_temp.WPath() + L"/root");
  }
  void TearDown() override {
    tsr::impl::FileOperationsLinux::Current().Rename = m_rename;
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
  }

  mwtest::TempDir m_temp;
  decltype(tsr::impl::FileOperationsLinux::Rename) m_rename =
      tsr::impl::FileOperationsLinux::Current().Rename;
};

// A log of an earlier run that this one cannot write over (its folders are
// not rotated; root may write any file, so a folder stands in for a file
// that refuses) is not named: the reader would find another run's records.
TEST_F(TerminalReportTest, OnlyTheLogThisRunWritesIsNamed) {
  const std::string current = m_temp.File("root/ProgramLog/Current");
  for (const bool old : {false, true}) {
    SCOPED_TRACE(old ? "an old log that cannot be written" : "no log before");
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
    std::filesystem::remove_all(m_temp.File("root"));
    tsr::ApplicationDataStorage::Instance().SetCustomLocation(m_temp.WPath() + L"/root");
    if (old) {
      std::filesystem::create_directories(current + "/tsr1-debug.log");
      mwtest::WriteFile(current + "/tsr1-debug.log/records", "an earlier run");
      tsr::impl::FileOperationsLinux::Current().Rename = [](const char*, const char*) {
        errno = EACCES;
        return -1;
      };
    }
    tsr::DebugLog::Instance().Enable(true);
    tsr::LogStream(tsr::e_LogRecord_Error) << L"The game stops.";
    testing::internal::CaptureStderr();
    tsr::ReportOnTerminal(L"The game stops.");
    const std::string errors = testing::internal::GetCapturedStderr();
    tsr::impl::FileOperationsLinux::Current().Rename = m_rename;
    EXPECT_NE(std::string::npos, errors.find(": The game stops.\n")) << errors;
    if (old)
      EXPECT_EQ(std::string::npos, errors.find("The log is in")) << errors;
    else
      EXPECT_NE(std::string::npos, errors.find("The log is in \"" + current + "/tsr1-debug.log\".\n"))
          << errors;
  }
}

} // namespace
