#pragma once

// Comparisons time both ways of doing the same work inside one iteration, in
// alternating order, so that a busy machine slows both alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace paired {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The middle value (the mean of the two middle ones for an even count); 0 when empty.
inline double Median(std::vector<double> values) {
  if (values.empty()) {
    return 0;
  }
  const size_t mid = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + mid, values.end());
  const double upper = values[mid];
  if (values.size() % 2 != 0) {
    return upper;
  }
  return (*std::max_element(values.begin(), values.begin() + mid) + upper) / 2;
}

// The value below which the given share of the values lie; 0 when empty.
inline double Quantile(std::vector<double> values, double share) {
  if (values.empty()) {
    return 0;
  }
  const size_t at =
      std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())));
  std::nth_element(values.begin(), values.begin() + at, values.end());
  return values[at];
}

// Each way returns the seconds it took, or a negative value when it failed
// (the benchmark then stops with an error). The iteration time is the first
// way's. Sets "<first>_<unit>", "<second>_<unit>" (per iteration divided by
// perIteration, times scale), "<first>_p99_<unit>" (the first way's 99th
// percentile, likewise), "ratio" (the median over the iterations of first over
// second, so that one preempted iteration cannot decide it) and
// "ratio_of_sums"; false on failure.
template <class First, class Second>
bool Run(benchmark::State& state, First first, Second second, const std::string& firstName,
         const std::string& secondName, const std::string& unit, double scale, double perIteration = 1) {
  double a = 0, b = 0;
  std::vector<double> ratios;
  std::vector<double> firstTimes;
  bool inOrder = true;
  for (auto _ : state) {
    double x = 0, y = 0;
    if (inOrder) {
      x = first();
      y = second();
    } else {
      y = second();
      x = first();
    }
    inOrder = !inOrder;
    if (x < 0 || y < 0) {
      state.SkipWithError((firstName + " or " + secondName + " failed").c_str());
      return false;
    }
    a += x;
    b += y;
    firstTimes.push_back(x);
    if (y > 0) {
      ratios.push_back(x / y);
    }
    state.SetIterationTime(x);
  }
  const double n = static_cast<double>(state.iterations()) * perIteration;
  state.counters[firstName + "_" + unit] = a * scale / n;
  state.counters[secondName + "_" + unit] = b * scale / n;
  state.counters[firstName + "_p99_" + unit] = Quantile(std::move(firstTimes), 0.99) * scale / perIteration;
  state.counters["ratio"] = Median(std::move(ratios));
  state.counters["ratio_of_sums"] = b > 0 ? a / b : 0;
  return true;
}

} // namespace paired
