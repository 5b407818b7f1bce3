// A benchmark program for the test of scripts/bench; what it does depends on
// the name it is run under. "...flaky": its benchmark fails its check in the
// second of the runs counted in the file MW_BENCH_FIXTURE_RUNS (repetitions in
// one process and processes of their own alike). "...crash": its benchmark
// aborts the program. "...display": its benchmark fails its check without a
// display, as those that open a window. "...plain": its benchmark has no goal
// and reports no ratio. Otherwise its benchmark passes. A passing run reports
// the counter "ratio" 1. With MW_BENCH_FIXTURE_NAMES naming a file, it
// registers instead one benchmark under each line of the file, the name the
// library prints and filters.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// The runs counted before this one, which is counted too.
long CountRun() {
  const char* path = std::getenv("MW_BENCH_FIXTURE_RUNS");
  if (!path)
    return 0;
  long runs = 0;
  if (FILE* in = std::fopen(path, "rb")) {
    std::fseek(in, 0, SEEK_END);
    runs = std::ftell(in);
    std::fclose(in);
  }
  if (FILE* out = std::fopen(path, "ab")) {
    std::fputc('.', out);
    std::fclose(out);
  }
  return runs;
}

void Measure(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(state.iterations());
  state.counters["ratio"] = 1;
}

void BM_Flaky(benchmark::State& state) {
  if (CountRun() == 1) {
    state.SkipWithError("the check failed on purpose");
    return;
  }
  Measure(state);
}

void BM_Display(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("DISPLAY is not set");
    return;
  }
  Measure(state);
}

void BM_Plain(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(state.iterations());
}

void BM_Crash(benchmark::State&) {
  std::abort();
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

int main(int argc, char** argv) {
  const std::string self = argv[0];
  if (const char* names = std::getenv("MW_BENCH_FIXTURE_NAMES")) {
    std::ifstream in(names);
    for (std::string name; std::getline(in, name);)
      benchmark::RegisterBenchmark(name.c_str(), BM_Plain);
  } else if (EndsWith(self, "flaky"))
    benchmark::RegisterBenchmark("BM_Flaky", BM_Flaky)->Iterations(1);
  else if (EndsWith(self, "crash"))
    benchmark::RegisterBenchmark("BM_Crash", BM_Crash)->Iterations(1);
  else if (EndsWith(self, "display"))
    benchmark::RegisterBenchmark("BM_Display", BM_Display)->Iterations(1);
  else if (EndsWith(self, "plain"))
    benchmark::RegisterBenchmark("BM_Plain", BM_Plain)->Iterations(1);
  else
    benchmark::RegisterBenchmark("BM_Steady", Measure)->Iterations(1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
