/*
 * Tests crash detection by means of a guard file: Start writes it, Stop deletes it, and a file
 * found by Start means the previous run did not reach Stop. Most tests work on the singleton in
 * this process and compare the file with the debug log. One test forks a child and kills it to
 * leave a real stale guard, then rebuilds the singletons to play the next run.
 */
#include "RuntimeFixture.h"

#include <Tessera/Nucleus/CrashMonitor.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

using namespace tsr;

namespace {

// Compared with the whole file, so the monitor must write exactly this text with no line end.
const char kGuardText[] = "If you see this file then program is either running or stopped incorrectly.";

class CrashMonitorTest : public mwtest::RuntimeFixture {
protected:
  void SetUp() override {
    // The base set-up must come first; logging is enabled after it because the tests read the
    // monitor's messages.
    RuntimeFixture::SetUp();
    DebugLog::Instance().Enable(true);
  }
  std::string Guard() const { return Root() + "/ProgramData/RunGuard"; }
  std::string Log() {
    // Closing the streams puts buffered messages on disk before the file is read.
    DebugLog::Instance().CloseStreams();
    return mwtest::ReadFile(MainLog());
  }
};

TEST_F(CrashMonitorTest, FirstRunWritesTheGuardAndStopRemovesIt) {
  CrashMonitor& monitor = CrashMonitor::Instance();
  EXPECT_EQ(RootW() + L"/ProgramData/RunGuard", monitor.GetGurdFilePath());
  monitor.Start();
  EXPECT_TRUE(monitor.IsStarted());
  EXPECT_FALSE(monitor.WasPreviousRunCrashed());
  EXPECT_EQ(kGuardText, mwtest::ReadFile(Guard()));

  monitor.Stop();
  EXPECT_FALSE(monitor.IsStarted());
  EXPECT_FALSE(mwtest::FileExists(Guard()));
  const std::string log = Log();
  EXPECT_TRUE(mwtest::Contains(log, "(Info) Crash monitor starting.\n"));
  EXPECT_TRUE(mwtest::Contains(log, "(Info) Crash monitor started. Previous run crashed: 0.\n"));
  EXPECT_TRUE(mwtest::Contains(log, "(Info) Crash monitor stopped.\n"));
}

TEST_F(CrashMonitorTest, StartTwiceLogsOnceAndStopWithoutStartDoesNothing) {
  CrashMonitor::Instance().Stop();
  EXPECT_FALSE(mwtest::FileExists(Root())) << "Stop without Start touched the disk";

  CrashMonitor::Instance().Start();
  // The altered content would be overwritten if the second Start wrote the guard again.
  mwtest::WriteFile(Guard(), "changed");
  CrashMonitor::Instance().Start();
  EXPECT_EQ("changed", mwtest::ReadFile(Guard()));
  const std::string log = Log();
  // The first and last positions coincide when the message is not repeated.
  EXPECT_EQ(log.find("Crash monitor starting."), log.rfind("Crash monitor starting."));
}

TEST_F(CrashMonitorTest, KilledRunIsReportedByTheNextStart) {
  // The child reports over ready that the monitor runs; hold keeps it blocked until it is killed.
  int ready[2], hold[2];
  ASSERT_EQ(0, pipe(ready));
  ASSERT_EQ(0, pipe(hold));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    // The child must close its own copy of this write end, or its read would not see the end of
    // the pipe when the parent goes away.
    close(hold[1]);
    CrashMonitor::Instance().Start();
    const char byte = 1;
    // Sent after Start has returned, so the parent knows the guard exists before it kills the
    // child.
    if (write(ready[1], &byte, 1) != 1)
      _exit(3);
    char none;
    (void)!read(hold[0], &none, 1); // blocks until killed (or the parent goes away)
    // _exit ends the child without running exit handlers or the rest of the test program.
    _exit(4);
  }
  // With the parent's write end closed, a child that dies early makes the read return 0 instead of
  // blocking for good.
  close(ready[1]);
  close(hold[0]);
  char byte = 0;
  ASSERT_EQ(1, read(ready[0], &byte, 1)) << "child did not start the monitor";
  // SIGKILL cannot be caught, so no clean-up code of the child can remove the guard.
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(ready[0]);
  close(hold[1]);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(mwtest::FileExists(Guard()));

  // The next run, started afresh.
  DebugLog::Instance().Enable(false);
  // New singletons forget this process's state. The root is set again before logging restarts, so
  // the new run finds the same guard and log folder.
  FrameworkSingletonFactory::DeleteAllObjects();
  ApplicationDataStorage::Instance().SetCustomLocation(RootW());
  DebugLog::Instance().Enable(true);
  CrashMonitor::Instance().Start();
  EXPECT_TRUE(CrashMonitor::Instance().WasPreviousRunCrashed());
  EXPECT_TRUE(mwtest::Contains(Log(), "(Info) Crash monitor started. Previous run crashed: 1."));
  CrashMonitor::Instance().Stop();
  // Stop also clears the crash result.
  EXPECT_FALSE(CrashMonitor::Instance().WasPreviousRunCrashed());

  // The killed run's log moved to Previous, cut off without a footer.
  const std::string previous = mwtest::ReadFile(MainLog("Previous"));
  EXPECT_TRUE(mwtest::Contains(previous, "Previous run crashed: 0.")) << previous;
  EXPECT_FALSE(mwtest::Contains(previous, "Log file closed."));
}

TEST_F(CrashMonitorTest, StartFailureLeavesTheMonitorStopped) {
  std::filesystem::create_directories(Root());
  // A plain file in place of the folder makes it impossible to create the guard below it.
  mwtest::WriteFile(Root() + "/ProgramData", "a file where the folder should be");
  EXPECT_THROW(CrashMonitor::Instance().Start(), Exception);
  EXPECT_FALSE(CrashMonitor::Instance().IsStarted());

  std::filesystem::remove(Root() + "/ProgramData");
  // With the obstacle gone the same instance starts normally, so the failed attempt left no
  // half-started state.
  CrashMonitor::Instance().Start();
  EXPECT_TRUE(CrashMonitor::Instance().IsStarted());
  EXPECT_TRUE(mwtest::FileExists(Guard()));
}

TEST_F(CrashMonitorTest, GuardThatCannotBeDeletedGivesAWarning) {
  CrashMonitor::Instance().Start();
  std::filesystem::remove(Guard());
  // A folder with a file in it takes the guard's place, and a plain delete fails on a non-empty
  // folder.
  std::filesystem::create_directories(Guard());
  mwtest::WriteFile(Guard() + "/blocker", "x");

  CrashMonitor::Instance().Stop();
  // The monitor counts as stopped even so; the log then carries the warning in place of the normal
  // message.
  EXPECT_FALSE(CrashMonitor::Instance().IsStarted());
  const std::string log = Log();
  EXPECT_TRUE(mwtest::Contains(log, "(Warning) Crash monitor stopped, but guard file not deleted. Error: "))
      << log;
  EXPECT_FALSE(mwtest::Contains(log, "(Info) Crash monitor stopped."));
}

} // namespace
