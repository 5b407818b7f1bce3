/*
 * Checks the process-wide services: sleeping and timing, the system description, the profiler's
 * console output, the random seed chosen by Init and the order of work in Shutdown. Sleeps are
 * checked against lower bounds, because a busy machine can stretch them; upper bounds are kept for
 * steps that should take almost no time.
 */
#include "RuntimeFixture.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/CrashMonitor.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Profiler.h>
#include <Tessera/Nucleus/RuntimeEnvironment.h>
#include <Tessera/Nucleus/SystemInfo.h>
#include <Tessera/Nucleus/Timer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sys/utsname.h>

using namespace tsr;

namespace {

class RuntimeEnvironmentTest : public mwtest::RuntimeFixture {};

TEST_F(RuntimeEnvironmentTest, SleepWithNothingToWaitReturnsAtOnce) {
  SystemInfo& info = SystemInfo::Instance();
  // Zero and negative times must return at once; the huge negative value would show up a
  // conversion that wraps round into a long wait.
  for (double seconds : {0.0, -1.0, -1e12}) {
    const double before = info.GetSystemTime();
    info.Sleep(seconds);
    EXPECT_LT(info.GetSystemTime() - before, 1.0) << seconds;
  }
}

TEST_F(RuntimeEnvironmentTest, SleepAndTimerFollowTheSystemTime) {
  Timer timer;
  const double before = SystemInfo::Instance().GetSystemTime();
  SystemInfo::Instance().Sleep(0.02);
  EXPECT_GE(SystemInfo::Instance().GetSystemTime() - before, 0.02);
  EXPECT_GE(timer.GetElapsedTime(), 0.02);
  timer.Restart();
  EXPECT_LT(timer.GetElapsedTime(), 0.02);
}

TEST_F(RuntimeEnvironmentTest, SystemDescription) {
  SystemInfo& info = SystemInfo::Instance();
  utsname name{};
  ASSERT_EQ(0, uname(&name));
  EXPECT_EQ(L"Linux v." + CharConv::U8ToW(name.release), info.GetOperationSystemInfo());
  EXPECT_EQ(L"Super Computer", info.GetHardwareInfo());
  EXPECT_EQ(L"", info.GetDeviceUID());
  // Setting the locale has no effect here: the getter still returns an empty string.
  info.SetSystemLocale("de");
  EXPECT_EQ("", info.GetSystemLocale());
}

TEST_F(RuntimeEnvironmentTest, ProfilerReportsWholeMilliseconds) {
  testing::internal::CaptureStdout();
  {
    Profiler profiler("load");
    // A sleep of 12.7 ms must be reported as a whole number, so 12 is the least value accepted
    // below.
    SystemInfo::Instance().Sleep(0.0127);
    profiler.InterReport("textures");
  }
  const std::string out = testing::internal::GetCapturedStdout();
  int inter = -1, total = -1;
  ASSERT_EQ(
      2, std::sscanf(out.c_str(), "===== load START =====\n textures: %d ms\n===== load: %d", &inter, &total))
      << out;
  // sscanf treats a blank in its format as any amount of white space, so the text is rebuilt from
  // the two numbers and compared exactly.
  EXPECT_EQ("===== load START =====\n    textures: " + std::to_string(inter) +
                " ms\n===== load: " + std::to_string(total) + " ms END =====\n",
            out);
  EXPECT_GE(inter, 12);
  // Both times count from the profiler's construction, so the total cannot be less than the
  // interim value.
  EXPECT_GE(total, inter);
}

TEST_F(RuntimeEnvironmentTest, DebugModeKeepsTheRandomSequence) {
  // The first three numbers after a known seed are the reference for both calls of Init below.
  std::srand(12345);
  const int expected[] = {std::rand(), std::rand(), std::rand()};

  std::srand(12345);
  // Debug mode must not reseed, so the sequence continues exactly from the seed set just before.
  RuntimeEnvironment::Init(true, true);
  EXPECT_TRUE(RuntimeEnvironment::IsDebugMode());
  EXPECT_TRUE(RuntimeEnvironment::IsLowPerformance());
  const int debug[] = {std::rand(), std::rand(), std::rand()};
  EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), std::begin(debug)));

  std::srand(12345);
  // Outside debug mode Init seeds the generator itself, which replaces the 12345 set above.
  RuntimeEnvironment::Init(false, false);
  EXPECT_FALSE(RuntimeEnvironment::IsDebugMode());
  const int seeded[] = {std::rand(), std::rand(), std::rand()};
  EXPECT_FALSE(std::equal(std::begin(expected), std::end(expected), std::begin(seeded)));
}

TEST_F(RuntimeEnvironmentTest, ShutdownStopsTheMonitorThenDestroysEverything) {
  RuntimeEnvironment::Init(true, false);
  DebugLog::Instance().Enable(true);
  CrashMonitor::Instance().Start();
  // This file exists while the crash monitor runs and is removed when it stops.
  const std::string guard = Root() + "/ProgramData/RunGuard";
  EXPECT_TRUE(mwtest::FileExists(guard));

  RuntimeEnvironment::Shutdown();
  EXPECT_FALSE(mwtest::FileExists(guard));
  // Instance() creates a new object after the shutdown, and a new log starts switched off.
  EXPECT_FALSE(DebugLog::Instance().IsEnabled()) << "a fresh debug log after shutdown";
  EXPECT_FALSE(CrashMonitor::Instance().IsStarted());

  const std::string log = mwtest::ReadFile(MainLog());
  const auto stopped = log.find("(Info) Crash monitor stopped.");
  const auto shutdown =
      log.find("(Info) RuntimeEnvironment shutdown. All framework object will be destroyed now.");
  const auto logStopped = log.find("(Info) DebugLog stopped.");
  ASSERT_NE(std::string::npos, stopped) << log;
  ASSERT_NE(std::string::npos, shutdown) << log;
  ASSERT_NE(std::string::npos, logStopped) << log;
  // The monitor has to stop while the log still works, or its record would be lost. The shutdown
  // notice follows, and the log itself ends last.
  EXPECT_LT(stopped, shutdown);
  EXPECT_LT(shutdown, logStopped);
  // The last occurrence of the closing text must sit at the very end of the file, so nothing may
  // be written after it.
  EXPECT_EQ(log.size() - std::string("Log file closed.").size(), log.rfind("Log file closed."));
}

} // namespace
