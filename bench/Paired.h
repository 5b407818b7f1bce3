#pragma once

// Comparisons time both ways of doing the same work inside one iteration, in
// alternating order, so that a busy machine slows both alike.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace paired {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Each way returns the seconds it took, or a negative value when it failed
// (the benchmark then stops with an error). The iteration time is the first
// way's. Sets "<first>_<unit>", "<second>_<unit>" (per iteration divided by
// perIteration, times scale) and "ratio" (first over second); false on failure.
template <class First, class Second>
bool Run(benchmark::State& state, First first, Second second, const std::string& firstName,
         const std::string& secondName, const std::string& unit, double scale, double perIteration = 1) {
  double a = 0, b = 0;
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
    state.SetIterationTime(x);
  }
  const double n = static_cast<double>(state.iterations()) * perIteration;
  state.counters[firstName + "_" + unit] = a * scale / n;
  state.counters[secondName + "_" + unit] = b * scale / n;
  state.counters["ratio"] = b > 0 ? a / b : 0;
  return true;
}

} // namespace paired
