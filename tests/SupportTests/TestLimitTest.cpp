// The limit of a single test: it ends the program, naming the test, once the
// test runs past it; a test that ended in time is not ended later.
#include "Support/TestLimit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

const ::testing::TestInfo& ThisTest() {
  return *::testing::UnitTest::GetInstance()->current_test_info();
}

TEST(TestLimitDeathTest, ATestPastItsLimitEndsTheProgramNamingIt) {
  EXPECT_DEATH(
      {
        mwtest::TestLimit limit(0.2);
        limit.OnTestStart(ThisTest());
        std::this_thread::sleep_for(std::chrono::seconds(30));
      },
      "TestLimitDeathTest.ATestPastItsLimitEndsTheProgramNamingIt ran longer than its limit of 0.2 s");
}

TEST(TestLimitTest, ATestThatEndedInTimeIsNotEndedLater) {
  mwtest::TestLimit limit(0.2);
  limit.OnTestStart(ThisTest());
  limit.OnTestEnd(ThisTest());
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  limit.OnTestStart(ThisTest());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  limit.OnTestEnd(ThisTest());
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
}

TEST(TestLimitTest, TheLimitComesFromTheEnvironmentWhenItHoldsANumber) {
  const struct {
    const char* value;
    double seconds;
  } cases[] = {{nullptr, 900}, {"", 900}, {"120", 120}, {"0", 0}, {"ten", 900}, {"5s", 900}};
  for (const auto& c : cases) {
    if (c.value)
      setenv("MW_TEST_LIMIT_SECONDS", c.value, 1);
    else
      unsetenv("MW_TEST_LIMIT_SECONDS");
    EXPECT_EQ(c.seconds, mwtest::TestLimit::FromEnvironment(900)) << (c.value ? c.value : "(unset)");
  }
  unsetenv("MW_TEST_LIMIT_SECONDS");
}

} // namespace
