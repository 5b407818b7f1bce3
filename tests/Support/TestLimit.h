#pragma once

// Ends the test program when one test runs longer than its limit, naming the
// test, so that a test that hangs fails long before CTest's time-out of the
// whole program. Added to the listeners by the main of every test program.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace mwtest {

class TestLimit : public ::testing::EmptyTestEventListener {
public:
  // No limit for 0 seconds or less.
  explicit TestLimit(double seconds);
  ~TestLimit() override;
  TestLimit(const TestLimit&) = delete;
  TestLimit& operator=(const TestLimit&) = delete;

  // MW_TEST_LIMIT_SECONDS when it holds a number, else the fallback.
  static double FromEnvironment(double fallback);

  void OnTestStart(const ::testing::TestInfo& test) override;
  void OnTestEnd(const ::testing::TestInfo& test) override;

private:
  using Clock = std::chrono::steady_clock;
  void Watch();

  const double m_fSeconds;
  std::mutex m_Mutex;
  std::condition_variable m_Changed;
  std::string m_Test; // the running test; empty between tests
  Clock::time_point m_Deadline;
  bool m_bStop = false;
  std::thread m_Watcher;
};

} // namespace mwtest
