// The main of every test program. A test that skips (no display, no tool, no
// ImageMagick) has checked nothing, so a skip fails the run unless
// MW_ALLOW_SKIP=1 is set for a run by hand. A test that runs longer than its
// limit (MW_TEST_LIMIT_SECONDS, default 900) ends the program.
#include "Support/TestLimit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

class SkipRecorder : public ::testing::EmptyTestEventListener {
public:
  void OnTestEnd(const ::testing::TestInfo& test) override {
    if (test.result()->Skipped())
      skipped.push_back(std::string(test.test_suite_name()) + "." + test.name());
  }
  std::vector<std::string> skipped;
};

} // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  auto* recorder = new SkipRecorder; // owned by the listener list
  ::testing::UnitTest::GetInstance()->listeners().Append(recorder);
  auto* limit = new mwtest::TestLimit(mwtest::TestLimit::FromEnvironment(900));
  ::testing::UnitTest::GetInstance()->listeners().Append(limit);
  const int result = RUN_ALL_TESTS();
  delete ::testing::UnitTest::GetInstance()->listeners().Release(limit);
  const char* allow = std::getenv("MW_ALLOW_SKIP");
  if (result != 0 || recorder->skipped.empty() || (allow && std::strcmp(allow, "1") == 0))
    return result;
  for (const std::string& name : recorder->skipped)
    std::fprintf(stderr, "Skipped test counts as failed: %s (set MW_ALLOW_SKIP=1 to allow)\n", name.c_str());
  return 1;
}
