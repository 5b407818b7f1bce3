/*
 * Checks how nested progress ranges map onto one indicator and what the debug report prints about
 * them. The first test reads the values that reach a recording indicator; the others run a timed
 * load through Report and examine its standard output. A FixedStepClock is moved by hand there, so
 * the seconds in the report do not depend on the speed of the machine.
 */
#include "Tessera/Runtime/RuntimeFixture.h"

#include <Tessera/Game/ProgressInfo.h>
#include <Tessera/Game/Tools/FixedStepClock.h>
#include <Tessera/Nucleus/RuntimeEnvironment.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

using tsr::ProgressInfo;

namespace {

class RecordingIndicator : public tsr::ProgressIndicator {
public:
  void SetProgress(float progress) override { values.push_back(progress); }
  void SetProgressText(const std::wstring& text) override { texts.push_back(text); }
  std::vector<float> values;
  std::vector<std::wstring> texts;
};

class ProgressInfoTest : public mwtest::RuntimeFixture {
protected:
  void TearDown() override {
    // The debug flag is global and Report may have set it; it is cleared here so that it does not
    // leak into later tests.
    tsr::RuntimeEnvironment::Init(false, false);
    RuntimeFixture::TearDown();
  }
  // The debug report of a load with sub-ranges that take the given seconds.
  std::string Report(bool debug, const std::vector<double>& seconds, bool copyFirst = false) {
    tsr::RuntimeEnvironment::Init(debug, false);
    tsr::FixedStepClock clock;
    // The block below ends the life of load before the captured text is taken, so anything printed
    // on its destruction is still part of the result.
    testing::internal::CaptureStdout();
    {
      ProgressInfo load(nullptr, "Load");
      // The ranges are equal however long each step takes: two steps cover 0 to 0.5 and 0.5 to 1.
      // An empty list of seconds would divide by zero.
      const float share = 1.0f / static_cast<float>(seconds.size());
      for (size_t i = 0; i < seconds.size(); ++i) {
        ProgressInfo step = load.GetSubProgress(
            share * static_cast<float>(i), share * static_cast<float>(i + 1), "Step" + std::to_string(i + 1));
        clock.Advance(seconds[i]);
        if (copyFirst && i == 0) {
          // The copy reaches the end while the original step is still alive, so both could report
          // the same range when they are destroyed.
          const ProgressInfo copy(step);
          copy.SetProgress(1.0f);
        } else {
          step.SetProgress(1.0f); // reports now, not again when destroyed
        }
      }
    }
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(ProgressInfoTest, NestedRangesCompose) {
  const tsr::RefCounterPtr<RecordingIndicator> indicator = new RecordingIndicator;
  ProgressInfo load(indicator, "");
  // The part covers 0.2 to 0.6 of the load, so its middle is 0.2 + 0.5 * 0.4 = 0.4. The inner
  // range begins at that middle, so its progress 0 gives 0.4 as well.
  ProgressInfo part(load, 0.2f, 0.6f, "");
  part.SetProgress(0.5f);
  ProgressInfo inner = part.GetSubProgress(0.5f, 1.0f, "");
  inner.SetProgress(0.0f);
  inner.SetProgressText(L"Textures");
  ASSERT_EQ(2u, indicator->values.size());
  EXPECT_FLOAT_EQ(0.4f, indicator->values[0]);
  EXPECT_FLOAT_EQ(0.4f, indicator->values[1]);
  EXPECT_EQ(std::vector<std::wstring>{L"Textures"}, indicator->texts);
  // Measured against the direct parent only: inner covers 0.5 of part, though just 0.2 of the
  // whole load.
  EXPECT_FLOAT_EQ(0.5f, inner.CalcInParentRange());
  EXPECT_FLOAT_EQ(1.0f, load.CalcInParentRange());
  // No indicator: every call does nothing.
  const ProgressInfo none = ProgressInfo::NoProgress();
  none.SetProgress(0.5f);
  none.SetProgressText(L"x");
}

TEST_F(ProgressInfoTest, DebugReportOfTwoSubRanges) {
  const std::string out = Report(true, {1.0, 3.0});
  const std::vector<std::string> lines = mwtest::SplitLines(out);
  ASSERT_GE(lines.size(), 4u) << out;
  EXPECT_EQ("Progress Report", lines[0]);
  EXPECT_EQ(0u, lines[1].find("Load 100% : ")) << lines[1];
  EXPECT_NE(std::string::npos, lines[1].find("(4) s. %percent%")) << lines[1];
  // The first percentage is the step's share of the range, the last its share of the time: 1 of 4
  // seconds is 25%, 3 of 4 are 75%.
  EXPECT_EQ("  Step1 50% : 1(0) s. 25%", lines[2]);
  EXPECT_EQ("  Step2 50% : 3(0) s. 75%", lines[3]);
}

TEST_F(ProgressInfoTest, ReportsOnceAndOnlyInDebugMode) {
  EXPECT_EQ("", Report(false, {1.0, 3.0}));
  // A copied range reports once, from the copy; reached ranges once more not.
  const std::string out = Report(true, {1.0, 1.0}, true);
  const auto count = [&out](const std::string& what) {
    size_t n = 0;
    // The search goes on one character after each hit until find gives npos.
    for (size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(1u, count("Progress Report")) << out;
  EXPECT_EQ(1u, count("Step1 50%")) << out;
  EXPECT_EQ(1u, count("Step2 50%")) << out;
}

} // namespace
