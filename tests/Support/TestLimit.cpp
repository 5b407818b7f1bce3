/*
 * Ends the program when a single test overruns its limit. The test thread publishes the running
 * test's name and deadline under the mutex and notifies, and one watcher thread sleeps until that
 * deadline or the next change. An empty name means there is nothing to time.
 */
#include "Support/TestLimit.h"

#include <cstdio>
#include <cstdlib>

namespace mwtest {

TestLimit::TestLimit(double seconds) : m_fSeconds(seconds) {
  if (m_fSeconds > 0)
    m_Watcher = std::thread([this] { Watch(); });
}

TestLimit::~TestLimit() {
  {
    // Set under the lock, so the watcher cannot miss it between testing the flag and starting to
    // wait.
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_bStop = true;
  }
  m_Changed.notify_all();
  if (m_Watcher.joinable())
    m_Watcher.join();
}

double TestLimit::FromEnvironment(double fallback) {
  const char* text = std::getenv("MW_TEST_LIMIT_SECONDS");
  if (!text || !*text)
    return fallback;
  char* end = nullptr;
  const double seconds = std::strtod(text, &end);
  // Text left over after the number selects the fallback: "5s" stops at the "s", while "0" is
  // taken and turns the limit off.
  return *end ? fallback : seconds;
}

void TestLimit::OnTestStart(const ::testing::TestInfo& test) {
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Test = std::string(test.test_suite_name()) + "." + test.name();
    m_Deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(m_fSeconds));
  }
  m_Changed.notify_all();
}

void TestLimit::OnTestEnd(const ::testing::TestInfo&) {
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Test.clear();
  }
  m_Changed.notify_all();
}

void TestLimit::Watch() {
  std::unique_lock<std::mutex> lock(m_Mutex);
  while (!m_bStop) {
    if (m_Test.empty()) {
      m_Changed.wait(lock);
      continue;
    }
    const std::string test = m_Test;
    // The lock is free during the wait, so the state is checked again: the test may have ended, or
    // the same name may have started anew with a later deadline.
    if (m_Changed.wait_until(lock, m_Deadline) == std::cv_status::timeout && m_Test == test && !m_bStop &&
        Clock::now() >= m_Deadline) {
      std::fprintf(
          stderr,
          "[  LIMIT   ] %s ran longer than its limit of %g s (MW_TEST_LIMIT_SECONDS): ending the program\n",
          test.c_str(), m_fSeconds);
      std::fflush(stderr);
      std::abort();
    }
  }
}

} // namespace mwtest
