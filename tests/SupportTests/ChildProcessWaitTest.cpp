// Waiting for a child program while it works: a slow program that keeps using
// the processor is waited for, one that waits for what does not come or works
// past the limit is killed soon.
#include "Support/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(ChildProcessWaitTest, AProgramIsWaitedForWhileItWorksAndKilledWhenItStopsOrOverstays) {
  const struct {
    const char* what;
    const char* script;
    double idle, limit;
    int status;
  } cases[] = {
      {"works for longer than the idle time, then ends",
       "end=$(($(date +%s) + 4)); while [ \"$(date +%s)\" -lt \"$end\" ]; do :; done; exit 3", 2, 120, 3},
      {"waits for what does not come", "exec sleep 120", 1, 120, -1},
      {"works past the limit", "while :; do :; done", 60, 2, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = mwtest::StartProgram("/bin/sh", {}, {"-c", c.script});
    ASSERT_NE(0, pid);
    EXPECT_EQ(c.status, mwtest::WaitWorkingProgram(pid, c.idle, c.limit));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << "killed soon";
  }
}

TEST(ChildProcessWaitTest, ProcessorTicksAreReadForALiveProgramAndNotForNone) {
  EXPECT_GE(mwtest::ProcessorTicks(getpid()), 0);
  EXPECT_EQ(-1, mwtest::ProcessorTicks(0x7ffffff0));
}

} // namespace
