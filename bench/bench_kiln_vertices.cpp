// Copying the particle engine's vertices into a framework vertex store.
#include "../tests/Support/RenderTestDoubles.h"

#include <Tessera/Particles/Kiln/KilnVertexBufferImpl.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

using namespace tsr;
using tsr::impl::KilnVertexBufferImpl;

namespace {

struct EngineVertex {
  float x, y, z, extra;
  uint32_t color;
  float u, v;
};

struct FrameworkVertex {
  float x, y, z;
  uint32_t color;
  float u, v;
};

const unsigned c_Vertices = 4 * 10000;

double CopyThroughTheBuffer(KilnVertexBufferImpl& buffer, std::vector<EngineVertex>& source) {
  const auto start = std::chrono::steady_clock::now();
  buffer.CopyBufferSubData(source.data(), 0, c_Vertices * sizeof(EngineVertex), 1);
  benchmark::ClobberMemory();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double CopyPlainFields(const std::vector<EngineVertex>& source, std::vector<FrameworkVertex>& target) {
  const auto start = std::chrono::steady_clock::now();
  for (unsigned i = 0; i < c_Vertices; ++i) {
    const EngineVertex& s = source[i];
    target[i] = {s.x, s.y, s.z, s.color, s.u, s.v};
  }
  benchmark::DoNotOptimize(target.data());
  benchmark::ClobberMemory();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// 10,000 particles' quads: the buffer's copy against a plain loop over the same fields.
void BM_KilnVertexCopyVsPlainLoop(benchmark::State& state) {
  RefCounterPtr<rendertest::FakeWindow> window = new rendertest::FakeWindow;
  RefCounterPtr<rendertest::FakeRenderer> renderer = new rendertest::FakeRenderer(*window);
  KilnVertexBufferImpl buffer(*renderer, c_Vertices, sizeof(EngineVertex), 0x1000D, 0);
  std::vector<EngineVertex> source(c_Vertices);
  for (unsigned i = 0; i < c_Vertices; ++i)
    source[i] = {float(i), float(i) + 1, 0, 7, 0xFF8040FFu, 0.5f, 0.25f};
  std::vector<FrameworkVertex> target(c_Vertices);
  double binding = 0, plain = 0;
  for (auto _ : state) {
    const double b = CopyThroughTheBuffer(buffer, source);
    const double p = CopyPlainFields(source, target);
    binding += b;
    plain += p;
    state.SetIterationTime(b);
  }
  const double vertices = static_cast<double>(state.iterations()) * c_Vertices;
  state.SetItemsProcessed(static_cast<int64_t>(vertices));
  state.counters["binding_ns_per_vertex"] = binding * 1e9 / vertices;
  state.counters["plain_ns_per_vertex"] = plain * 1e9 / vertices;
  state.counters["ratio"] = plain > 0 ? binding / plain : 0;
}
BENCHMARK(BM_KilnVertexCopyVsPlainLoop)->UseManualTime();

} // namespace
