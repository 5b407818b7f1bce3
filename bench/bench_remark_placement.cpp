// Where the remark bubble goes in a room full of things: one search among n
// rectangles spread over the whole window with no gap the bubble fits in, so
// that every row of places is looked at (the worst case, as in a crowded
// search scene).
#include "Paired.h"

#include <Mirewood/RemarkPlacement.h>

#include <benchmark/benchmark.h>

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using Rect = tsr::RectT<float>;

const Rect c_Window(0, 0, 1024, 768);
// A bubble of four lines at the top centre, as the game's.
const Rect c_Bubble(312, 4, 712, 104);
const float c_Margin = 4;

// n things of 16 x 16 in nine rows, each moved a little from its cell's
// corner, so that no two share an edge and no gap is 408 wide or 108 high.
std::vector<Rect> Room(int n) {
  const int rows = 9;
  const int cols = (n + rows - 1) / rows;
  const float cellW = c_Window.GetWidth() / static_cast<float>(cols);
  const float cellH = c_Window.GetHeight() / static_cast<float>(rows);
  const float jitterX = std::fmin(cellW - 16, 40);
  uint32_t seed = 7;
  const auto next = [&seed](float range) {
    seed = seed * 1664525u + 1013904223u;
    return range * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  std::vector<Rect> kept;
  for (int i = 0; i < n; ++i) {
    const float x = static_cast<float>(i % cols) * cellW + next(jitterX);
    const float y = static_cast<float>(i / cols) * cellH + next(20);
    kept.emplace_back(x, y, x + 16, y + 16);
  }
  return kept;
}

// One search's time by the size of the room.
void BM_RemarkPlaceInAFullRoom(benchmark::State& state) {
  const std::vector<Rect> kept = Room(static_cast<int>(state.range(0)));
  Rect placed;
  if (Mirewood::PlaceClear(c_Bubble, c_Window, kept, c_Margin, placed)) {
    state.SkipWithError("the room left a clear place");
    return;
  }
  for (auto _ : state) {
    bool found = Mirewood::PlaceClear(c_Bubble, c_Window, kept, c_Margin, placed);
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_RemarkPlaceInAFullRoom)->Arg(27)->Arg(90)->Arg(180)->Arg(300)->Unit(benchmark::kMillisecond);

// The search in a room of 300 things against a plain loop that tries the
// bubble at one place beside each thing and tests it against every thing
// (300 x 300 rectangle tests). The pairs run on every core in turn: on a core
// another busy thread shares, the search (sorts, binary searches, scattered
// counts) takes about 1.7 times as long and the plain loop hardly longer.
void BM_RemarkPlaceVsPlainTests(benchmark::State& state) {
  const std::vector<Rect> kept = Room(300);
  const auto search = [&] {
    Rect placed;
    const paired::Clock::time_point begin = paired::Clock::now();
    const bool found = Mirewood::PlaceClear(c_Bubble, c_Window, kept, c_Margin, placed);
    benchmark::DoNotOptimize(placed);
    const double seconds = paired::Seconds(begin);
    return found ? -1.0 : seconds;
  };
  const auto plain = [&] {
    const paired::Clock::time_point begin = paired::Clock::now();
    int clear = 0;
    for (const Rect& beside : kept) {
      const Rect place(beside.right + c_Margin, beside.top, beside.right + c_Margin + c_Bubble.GetWidth(),
                       beside.top + c_Bubble.GetHeight());
      clear += !Mirewood::CoversAny(place, kept, c_Margin);
    }
    benchmark::DoNotOptimize(clear);
    return paired::Seconds(begin);
  };
  // On a core just moved to, both sides run once untimed, so neither meets
  // cold caches first.
  paired::CoresInTurn cores;
  paired::Run(state, search, plain, "search", "plain", "us", 1e6, 1, [&] {
    if (cores.Next()) {
      search();
      plain();
    }
  });
}
BENCHMARK(BM_RemarkPlaceVsPlainTests)->UseManualTime();

// Not a measurement: the pairs above run on every allowed core in turn, both
// sides of a pair on the same core, and afterwards the thread runs where it
// could before.
void BM_PairsRunOnEveryCoreInTurn(benchmark::State& state) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) {
    state.SkipWithError("the allowed cores could not be read");
    return;
  }
  std::set<int> visited;
  bool apart = false;
  {
    paired::CoresInTurn cores(1);
    int pairCore = -1;
    const auto side = [&] {
      apart |= sched_getcpu() != pairCore;
      return 1.0;
    };
    paired::Run(state, side, side, "first", "second", "s", 1, 1, [&] {
      cores.Next();
      pairCore = sched_getcpu();
      visited.insert(pairCore);
    });
  }
  cpu_set_t after;
  CPU_ZERO(&after);
  sched_getaffinity(0, sizeof(after), &after);
  const size_t expected = std::min<size_t>(static_cast<size_t>(CPU_COUNT(&allowed)), 64);
  if (apart)
    state.SkipWithError("the two sides of a pair ran on different cores");
  else if (visited.size() != expected)
    state.SkipWithError(
        ("the pairs ran on " + std::to_string(visited.size()) + " cores of " + std::to_string(expected))
            .c_str());
  else if (!CPU_EQUAL(&allowed, &after))
    state.SkipWithError("the thread was left on one core");
}
BENCHMARK(BM_PairsRunOnEveryCoreInTurn)->Iterations(64);

} // namespace
