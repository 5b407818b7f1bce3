// Drawing the particle kit's particles through the binding into the batcher.
#include "../sources/MagicKit/src/PtcModel.h"
#include "../tests/Support/RenderTestDoubles.h"
#include "Paired.h"

#include <Tessera/Graphics/PrimitiveBatcher.h>
#include <Tessera/Nucleus/MemoryInputStream.h>
#include <Tessera/Particles/Magic/MP_Emitter.h>
#include <Tessera/Particles/Magic/MagicManager.h>

#include <MagicKit/MagicKit.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace tsr;

namespace {

const int c_Particles = 10000;

// One type that keeps 10,000 still particles alive.
std::string EffectBytes() {
  // The effect is built in memory and written out in the kit's own format, so the benchmark needs
  // no effect file on disk. The rate and the life are set high against maxParticles, so that the
  // cap is reached early and the particles stay.
  magickit::Folder root;
  auto emitter = std::make_shared<magickit::EmitterDesc>();
  emitter->name = "Many";
  emitter->loopMode = 2;
  emitter->seed = 5;
  magickit::ParticleType type;
  type.name = "dots";
  type.rate = 100000;
  type.life = 600000;
  type.speed = 0;
  type.spread = 360;
  type.maxParticles = c_Particles;
  type.size = {{0, {12, 0, 0}}};
  type.color = {{0, {255, 200, 100}}};
  type.alpha = {{0, {1, 0, 0}}};
  magickit::Frame frame;
  frame.width = frame.height = 16;
  type.frames.push_back(frame);
  emitter->types.push_back(type);
  root.emitters.push_back(emitter);
  return magickit::WritePtc(root);
}

// The position takes 12 bytes, the colour 4 and the texture coordinates 8, so a vertex is 24
// bytes.
struct PlainVertex {
  float x, y, z;
  uint8_t r, g, b, a;
  float u, v;
};

double DrawThroughTheBinding(Renderer& renderer, MP_Emitter& emitter) {
  const auto start = paired::Clock::now();
  // Beginning and ending the scene is timed too, since a frame cannot be drawn without them.
  renderer.Begin2DScene();
  benchmark::DoNotOptimize(emitter.Render());
  renderer.End2DScene();
  return paired::Seconds(start);
}

// Into a buffer of the batcher's size, started again when full, so that both
// ways write the same few cache lines over and over.
double WritePlainQuads(const std::vector<MAGIC_PARTICLE>& particles, std::vector<PlainVertex>& target) {
  // The size of target must be a multiple of four and not zero: the end is tested by equality and
  // only between quads. With room for 8 vertices, the third particle starts over at the beginning.
  const auto start = paired::Clock::now();
  PlainVertex* const begin = target.data();
  PlainVertex* const end = begin + target.size();
  PlainVertex* v = begin;
  for (const MAGIC_PARTICLE& p : particles) {
    if (v == end) {
      // The compiler has to assume here that the vertices are read. Otherwise it could drop writes
      // that the next round overwrites.
      benchmark::DoNotOptimize(begin);
      benchmark::ClobberMemory();
      v = begin;
    }
    // The particle's position is the centre of its quad: a size of 12 reaches 6 to each side.
    const float h = p.size * 0.5f;
    // The colour is packed with alpha in the top byte, then red, green and blue: 0x80FFC864 gives
    // alpha 128, red 255, green 200 and blue 100.
    const uint8_t r = uint8_t(p.color >> 16), g = uint8_t(p.color >> 8), b = uint8_t(p.color),
                  a = uint8_t(p.color >> 24);
    v[0] = {p.x - h, p.y - h, 0, r, g, b, a, 0, 0};
    v[1] = {p.x + h, p.y - h, 0, r, g, b, a, 1, 0};
    v[2] = {p.x + h, p.y + h, 0, r, g, b, a, 1, 1};
    v[3] = {p.x - h, p.y + h, 0, r, g, b, a, 0, 1};
    v += 4;
  }
  benchmark::DoNotOptimize(begin);
  benchmark::ClobberMemory();
  return paired::Seconds(start);
}

// 10,000 particles drawn through MP_Emitter::Render into the batcher against a
// plain loop writing the same quads into an array.
void BM_MagicRenderVsPlainQuads(benchmark::State& state) {
  const std::string temp = "/tmp/mw-bench-magic-XXXXXX";
  // mkdtemp writes the final name into its argument, so it needs a writable copy that ends in a
  // null character.
  std::vector<char> home(temp.begin(), temp.end());
  home.push_back('\0');
  if (!mkdtemp(home.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  // This comes before the window, renderer and manager are made, so that user data looked up
  // through this variable lands in the temporary folder.
  setenv("XDG_DATA_HOME", home.data(), 1);
  RefCounterPtr<rendertest::FakeWindow> window = new rendertest::FakeWindow;
  // The batches are only counted; the batcher writes straight into the
  // stores, as it does with the OpenGL renderer's.
  RefCounterPtr<rendertest::FakeRenderer> renderer = new rendertest::FakeRenderer(*window);
  renderer->keepDraws = false;
  renderer->directStores = true;
  const std::string bytes = EffectBytes();
  MemoryInputStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), L"many.ptc");
  impl::MagicManager manager(*renderer, stream);
  std::unique_ptr<MP_Emitter> emitter(manager.CreateEmitter("Many"));
  // This is the only update. Both sides then draw the same unchanged set of particles in every
  // iteration.
  emitter->Update(200);
  std::vector<MAGIC_PARTICLE> particles;
  // The effect has a single type, so index 0 covers all its particles. They are copied out while
  // the type is locked, and the plain loop works on the copies.
  Magic_LockParticlesType(emitter->GetHandle(), 0);
  while (MAGIC_PARTICLE* p = Magic_GetNextParticle())
    particles.push_back(*p);
  Magic_UnlockParticlesType();
  // The times are given per particle, so any other count would make both figures wrong.
  if (particles.size() != c_Particles) {
    state.SkipWithError("the effect did not reach 10,000 particles");
    return;
  }
  std::vector<PlainVertex> target(PrimitiveBatcher::c_Capacity);
  if (paired::Run(
          state, [&] { return DrawThroughTheBinding(*renderer, *emitter); },
          [&] { return WritePlainQuads(particles, target); }, "binding", "plain", "ns_per_particle", 1e9,
          c_Particles))
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * c_Particles);
  // The emitter goes before its manager and before the folder is removed. The error code keeps a
  // failed removal from throwing.
  emitter.reset();
  std::error_code error;
  std::filesystem::remove_all(home.data(), error);
}
BENCHMARK(BM_MagicRenderVsPlainQuads)->UseManualTime();

} // namespace
