// The CPU cost of submitting axis-aligned sprites through the primitive
// batcher (no GL: a primitive renderer that only counts what it draws), next
// to a plain loop writing the same quads into an array, paired.
#include "../tests/Support/RenderTestDoubles.h"
#include "Paired.h"

#include <Tessera/Graphics/PrimitiveBatcher.h>

#include <benchmark/benchmark.h>

#include <vector>

using namespace tsr;
using namespace rendertest;

namespace {

const int c_Sprites = 1000;
const unsigned c_Format = e_VertexFormat_Position | e_VertexFormat_TexCoord0;

inline void WriteSprite(SpriteVertex* v, int i) {
  MakeQuad(v, static_cast<float>(i % 25) * 32, static_cast<float>(i / 25) * 16, 32);
}

// As a sprite submits its quad: in place when it joins the open batch, else
// from its own vertices.
inline void SubmitSprite(PrimitiveBatcher& batcher, const RenderingParams& params, int i) {
  if (void* place = batcher.ReserveVertices(e_Primitive_Quads, 4, params)) {
    WriteSprite(static_cast<SpriteVertex*>(place), i);
    return;
  }
  SpriteVertex v[4];
  WriteSprite(v, i);
  batcher.RenderPrimitives(e_Primitive_Quads, v, 0, 4, params);
}

double SubmitThroughBatcher(FakeRenderer& renderer, PrimitiveBatcher& batcher,
                            const RenderingParams& params) {
  const auto start = paired::Clock::now();
  renderer.Begin2DScene();
  for (int i = 0; i < c_Sprites; ++i)
    SubmitSprite(batcher, params, i);
  renderer.End2DScene();
  return paired::Seconds(start);
}

double WritePlainQuads(std::vector<SpriteVertex>& quads) {
  const auto start = paired::Clock::now();
  for (int i = 0; i < c_Sprites; ++i)
    WriteSprite(&quads[4 * i], i);
  benchmark::DoNotOptimize(quads.data());
  benchmark::ClobberMemory();
  return paired::Seconds(start);
}

// ns per sprite both ways and the ratio between them.
void BM_BatcherVsPlainQuads(benchmark::State& state) {
  RefCounterPtr<FakeWindow> window = new FakeWindow;
  RefCounterPtr<FakeRenderer> renderer = new FakeRenderer(*window);
  renderer->keepDraws = false;
  renderer->directStores = true;
  RefCounterPtr<PrimitiveBatcher> batcher = new PrimitiveBatcher(*renderer, sizeof(SpriteVertex), c_Format);
  RenderingParams params;
  std::vector<SpriteVertex> quads(4 * c_Sprites);
  if (!paired::Run(
          state, [&] { return SubmitThroughBatcher(*renderer, *batcher, params); },
          [&] { return WritePlainQuads(quads); }, "batcher", "plain", "ns_per_sprite", 1e9, c_Sprites))
    return;
  if (renderer->drawnVertices != static_cast<unsigned long>(state.iterations()) * 4 * c_Sprites)
    state.SkipWithError("the batcher lost quads");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * c_Sprites);
}
BENCHMARK(BM_BatcherVsPlainQuads)->UseManualTime();

} // namespace
