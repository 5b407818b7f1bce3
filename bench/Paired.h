#pragma once

// Comparisons time both ways of doing the same work inside one iteration, in
// alternating order, so that a busy machine slows both alike.
#include <benchmark/benchmark.h>

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <limits>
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

// The seconds of one short piece of both sides of a comparison.
struct ProbeTimes {
  double reference, measured;
};

// While it lives, the calling thread runs on the allowed core where the
// reference side of probe() took least in the median of a few rounds;
// afterwards it runs where it could before. A core whose caches and units
// another busy thread shares (a host's sibling thread under a virtual machine)
// slows work that reads more memory or runs more instructions than its
// counterpart by more than the counterpart, so the core a run happened to get
// would decide a comparison. The choice looks at the reference side alone, so
// that it does not favour the core where the measured side does best.
class OnQuietestCore {
public:
  template <class Probe> explicit OnQuietestCore(Probe probe, int rounds = 15) {
    CPU_ZERO(&m_Allowed);
    if (sched_getaffinity(0, sizeof(m_Allowed), &m_Allowed) != 0)
      return;
    m_bChanged = true;
    double best = std::numeric_limits<double>::infinity();
    double worst = 0;
    std::vector<double> coreRatios;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (!CPU_ISSET(cpu, &m_Allowed) || !RunOn(cpu))
        continue;
      probe(); // the core's caches take the work first
      std::vector<double> times, ratios;
      for (int i = 0; i < rounds; ++i) {
        const ProbeTimes t = probe();
        times.push_back(t.reference);
        if (t.reference > 0)
          ratios.push_back(t.measured / t.reference);
      }
      coreRatios.push_back(Median(std::move(ratios)));
      const double typical = Median(std::move(times));
      worst = std::max(worst, typical);
      if (typical < best) {
        best = typical;
        m_nCore = cpu;
      }
    }
    m_fSpread = best > 0 && m_nCore >= 0 ? worst / best : 1;
    m_fAllCoresRatio = Median(std::move(coreRatios));
    if (m_nCore < 0 || !RunOn(m_nCore))
      sched_setaffinity(0, sizeof(m_Allowed), &m_Allowed);
  }
  ~OnQuietestCore() {
    if (m_bChanged)
      sched_setaffinity(0, sizeof(m_Allowed), &m_Allowed);
  }
  OnQuietestCore(const OnQuietestCore&) = delete;
  OnQuietestCore& operator=(const OnQuietestCore&) = delete;

  // The core chosen, -1 when none could be.
  int Core() const { return m_nCore; }
  // The slowest core's reference probe over the chosen one's.
  double Spread() const { return m_fSpread; }
  // The median over the cores probed of each core's median measured over
  // reference; 0 when no core was.
  double AllCoresRatio() const { return m_fAllCoresRatio; }

private:
  static bool RunOn(int cpu) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    return sched_setaffinity(0, sizeof(one), &one) == 0;
  }

  cpu_set_t m_Allowed;
  bool m_bChanged = false;
  int m_nCore = -1;
  double m_fSpread = 1;
  double m_fAllCoresRatio = 0;
};

// While it lives, the calling thread runs on each allowed core in turn, a
// few pairs on each (Next() before each pair), so that a run's figure is the
// machine's and not that of the one core the process happened to get: a core
// whose caches and units another busy thread shares (a host's sibling thread
// under a virtual machine) can slow a side that searches and sorts by far
// more than a tight loop beside it, and a process stays on its core for most
// of its run. The median over the pairs holds as long as most cores are not
// shared; afterwards the thread runs where it could before.
class CoresInTurn {
public:
  explicit CoresInTurn(int pairsEach = 8) : m_nPairsEach(pairsEach) {
    CPU_ZERO(&m_Allowed);
    if (sched_getaffinity(0, sizeof(m_Allowed), &m_Allowed) != 0)
      return;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &m_Allowed))
        m_Cores.push_back(cpu);
  }
  ~CoresInTurn() {
    if (m_bMoved)
      sched_setaffinity(0, sizeof(m_Allowed), &m_Allowed);
  }
  CoresInTurn(const CoresInTurn&) = delete;
  CoresInTurn& operator=(const CoresInTurn&) = delete;

  // True when the thread moved to another core.
  bool Next() {
    if (m_Cores.size() < 2 || m_nPairs++ % m_nPairsEach != 0)
      return false;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(m_Cores[m_nAt++ % m_Cores.size()], &one);
    const bool moved = sched_setaffinity(0, sizeof(one), &one) == 0;
    m_bMoved |= moved;
    return moved;
  }

private:
  const int m_nPairsEach;
  cpu_set_t m_Allowed;
  std::vector<int> m_Cores;
  size_t m_nAt = 0;
  long m_nPairs = 0;
  bool m_bMoved = false;
};

// Nothing to do before a pair.
struct NoPreparation {
  void operator()() const {}
};

// Each way returns the seconds it took, or a negative value when it failed
// (the benchmark then stops with an error). The iteration time is the first
// way's. Sets "<first>_<unit>", "<second>_<unit>" (per iteration divided by
// perIteration, times scale), "<first>_p99_<unit>" (the first way's 99th
// percentile, likewise), "ratio" (the median over the iterations of first over
// second, so that one preempted iteration cannot decide it) and
// "ratio_of_sums"; false on failure. beforePair runs, untimed, before each
// iteration's pair.
template <class First, class Second, class BeforePair = NoPreparation>
bool Run(benchmark::State& state, First first, Second second, const std::string& firstName,
         const std::string& secondName, const std::string& unit, double scale, double perIteration = 1,
         BeforePair beforePair = BeforePair()) {
  double a = 0, b = 0;
  std::vector<double> ratios;
  std::vector<double> firstTimes;
  bool inOrder = true;
  for (auto _ : state) {
    beforePair();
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
