// Copying the particle engine's vertices into a framework vertex store.
#include "../tests/Support/RenderTestDoubles.h"
#include "Paired.h"

#include <Tessera/Particles/Kiln/KilnVertexBufferImpl.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

using namespace tsr;
using tsr::impl::KilnVertexBufferImpl;

namespace {

// Seven four-byte members make a stride of 28 bytes. The copy into the framework's layout leaves
// out extra, so colour and texture coordinates move forward by four bytes.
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

// Four corners for each of 10,000 quads, 40,000 vertices in all.
const unsigned c_Vertices = 4 * 10000;

// Each call hands over 40,000 * 28 = 1,120,000 bytes. The clobber makes the compiler treat memory
// as observed, so the stores are finished before the clock is read.
double CopyThroughTheBuffer(KilnVertexBufferImpl& buffer, std::vector<EngineVertex>& source) {
  const auto start = paired::Clock::now();
  buffer.CopyBufferSubData(source.data(), 0, c_Vertices * sizeof(EngineVertex), 1);
  benchmark::ClobberMemory();
  return paired::Seconds(start);
}

// Writes by index without growing target, so both vectors must already hold c_Vertices elements.
double CopyPlainFields(const std::vector<EngineVertex>& source, std::vector<FrameworkVertex>& target) {
  const auto start = paired::Clock::now();
  for (unsigned i = 0; i < c_Vertices; ++i) {
    const EngineVertex& s = source[i];
    target[i] = {s.x, s.y, s.z, s.color, s.u, s.v};
  }
  benchmark::DoNotOptimize(target.data());
  benchmark::ClobberMemory();
  return paired::Seconds(start);
}

// 10,000 particles' quads: the buffer's copy against a plain loop over the same fields.
void BM_KilnVertexCopyVsPlainLoop(benchmark::State& state) {
  RefCounterPtr<rendertest::FakeWindow> window = new rendertest::FakeWindow;
  RefCounterPtr<rendertest::FakeRenderer> renderer = new rendertest::FakeRenderer(*window);
  // The stride passed here must stay the size of EngineVertex, as the source is handed over as raw
  // bytes.
  KilnVertexBufferImpl buffer(*renderer, c_Vertices, sizeof(EngineVertex), 0x1000D, 0);
  std::vector<EngineVertex> source(c_Vertices);
  for (unsigned i = 0; i < c_Vertices; ++i)
    source[i] = {float(i), float(i) + 1, 0, 7, 0xFF8040FFu, 0.5f, 0.25f};
  std::vector<FrameworkVertex> target(c_Vertices);
  // Dividing by c_Vertices gives the time for one vertex: 40 microseconds a copy is 1 ns. Items
  // are reported only if the paired run succeeds.
  if (paired::Run(
          state, [&] { return CopyThroughTheBuffer(buffer, source); },
          [&] { return CopyPlainFields(source, target); }, "binding", "plain", "ns_per_vertex", 1e9,
          c_Vertices))
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * c_Vertices);
}
BENCHMARK(BM_KilnVertexCopyVsPlainLoop)->UseManualTime();

} // namespace
