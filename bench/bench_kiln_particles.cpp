// One frame of 10,000 live particles (move, prepare, write the quads) through
// the engine, against a plain loop over a flat array doing the same arithmetic.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "../tools/kilnmake/KilnModel.h"
#include "KilnParticles/KilnFile.h"
#include "KilnParticles/KilnGraphics.h"
#include "KilnParticles/KilnParticleEmitter.h"
#include "KilnParticles/KilnParticleLibrary.h"

using namespace KilnParticles;
using namespace KilnParticles::KilnGraphics;

namespace {

constexpr int kParticles = 10000;
constexpr float kDt = 0.02f;

class NullBuffer : public IVertexBuffer2 {
public:
  int CopyBufferSubData(void*, unsigned, unsigned, int) override { return 0; }
};

class NullDevice : public IDevice {
public:
  int SetRenderState(unsigned, unsigned) override { return 0; }
  int SetBlendFunc(EBlend, EBlend) override { return 0; }
  int CreateVertexBuffer2(IVertexBuffer2** out, unsigned, unsigned, unsigned, unsigned) override {
    *out = new NullBuffer;
    return 0;
  }
  int CreateIndexBuffer(IIndexBuffer**, unsigned, unsigned, unsigned) override { return 1; }
  int CreateTexture(ITexture**, CBitmap*, unsigned) override { return 1; }
  int CreateBitmap(CBitmap**, unsigned char*, unsigned, unsigned, unsigned) override { return 1; }
  int SetWorldMatrix(float[3][4]) override { return 0; }
  int SetTexture(unsigned, ITexture*) override { return 0; }
  int RenderQuads2(IVertexBuffer2*, unsigned, unsigned, unsigned) override { return 0; }
  bool IsRGBA() const override { return true; }
};

class BytesIO : public IKilnFileIO {
public:
  explicit BytesIO(std::string bytes) : m_Bytes(std::move(bytes)) {}
  long Read(void* buffer, long size) override {
    long n = std::min<long>(size, static_cast<long>(m_Bytes.size()) - m_nPos);
    if (n <= 0)
      return 0;
    std::memcpy(buffer, m_Bytes.data() + m_nPos, static_cast<size_t>(n));
    m_nPos += n;
    return n;
  }
  long Write(void*, long) override { return 0; }
  long Seek(long offset, int origin) override {
    m_nPos = (origin == 0 ? 0 : origin == 1 ? m_nPos : static_cast<long>(m_Bytes.size())) + offset;
    return 0;
  }
  long Tell() override { return m_nPos; }

private:
  std::string m_Bytes;
  long m_nPos = 0;
};

// 10,000 particles born in one burst that never die, moving and turning.
std::string EffectBytes() {
  kilnmake::File file;
  kilnmake::Emitter emitter;
  emitter.name = "e";
  emitter.curves[8] = kilnmake::Curve(6.28f);  // spread: all directions
  kilnmake::Layer layer;
  layer.flags = 1 | 2;  // single burst, infinite life
  layer.burstCount = kParticles;
  layer.curves[3] = kilnmake::Curve(30);    // velocity
  layer.curves[2] = kilnmake::Curve(1.5f);  // rotation speed
  layer.curves[16] = kilnmake::Curve(0.1f); // weight
  emitter.layers.push_back(layer);
  file.emitters.push_back(emitter);
  return kilnmake::Serialize(file);
}

void BM_KilnEngineFrame(benchmark::State& state) {
  NullDevice device;
  CKilnParticleLibrary* library = CreateParticleLibrary(KILN_SDK_VERSION);
  library->Init(&device);
  {
    BytesIO io(EffectBytes());
    std::unique_ptr<IKilnFile> file(library->LoadKilnFile(&io));
    std::unique_ptr<IKilnParticleEmitter> emitter(file->CreateEmitter("e"));
    float t = 0;
    emitter->Prepare(t, kDt, 0, 0, 0, 1);
    if (emitter->GetNumParticles() != kParticles)
      state.SkipWithError("burst did not make the particles");
    for (auto _ : state) {
      t += kDt;
      emitter->Move(t, kDt);
      emitter->Prepare(t, kDt);
      benchmark::DoNotOptimize(emitter->Render());
    }
  }
  state.SetItemsProcessed(state.iterations() * kParticles);
  library->Done();
  DestroyParticleLibrary(library);
}
BENCHMARK(BM_KilnEngineFrame);

// The same work on a flat array: motion, over-life values, colour and weight,
// then one quad of four 28-byte vertices per particle.
struct FlatParticle {
  float position[3], direction[3];
  float rotation, speed, rotationSpeed, size, opacity, air;
  float baseSpeed, baseRotationSpeed, baseSize, baseWeight, baseOpacity, baseAir;
  float birth, life, zoom;
  float color[4];
};

inline float Curve1(const float* key, float) {
  return key[1];  // a curve with one key: its value
}

void BM_FlatArrayFrame(benchmark::State& state) {
  std::vector<FlatParticle> particles(kParticles);
  uint32_t seed = 1;
  for (FlatParticle& p : particles) {
    seed = seed * 1664525u + 1013904223u;
    float angle = (seed >> 8) * (6.28f / 16777216.0f);
    p = FlatParticle{{0, 0, 0}, {std::cos(angle), std::sin(angle), 0}, angle, 30, 1.5f, 1, 1, 0,
                     30, 1.5f, 1, 0.1f, 1, 0, 0, 50, 1, {1, 1, 1, 1}};
  }
  const float one[2] = {0, 1};
  const float air[3] = {0, 0, 0};
  const float emitterColor[4] = {1, 1, 1, 1};
  std::vector<unsigned char> quads(512 * 112);
  float t = 0;
  for (auto _ : state) {
    t += kDt;
    for (FlatParticle& p : particles) {
      float zoom = p.zoom;
      for (int i = 0; i < 3; ++i)
        p.position[i] += (p.direction[i] * p.speed + p.air * air[i]) * zoom * kDt;
      p.rotation += kDt * p.rotationSpeed;
    }
    for (FlatParticle& p : particles) {
      float f = 0;
      float age = 50 * t - p.birth;
      p.color[0] = p.color[1] = p.color[2] = p.color[3] = Curve1(one, age / p.life);
      p.speed = Curve1(one, f) * p.baseSpeed;
      p.rotationSpeed = Curve1(one, f) * p.baseRotationSpeed;
      p.size = Curve1(one, f) * p.baseSize * p.zoom;
      p.air = Curve1(one, f) * p.baseAir;
      p.opacity = Curve1(one, f) * p.baseOpacity;
      p.direction[1] += Curve1(one, f) * p.baseWeight * 25 * (50 * kDt);
    }
    int written = 0;
    for (const FlatParticle& p : particles) {
      if (!(p.opacity > 0.01f))
        continue;
      auto byte = [](float v) {
        float s = v * 255 + 0.5f;
        return s <= 0 ? 0u : s >= 255 ? 255u : static_cast<unsigned>(s);
      };
      uint32_t color = byte(p.color[0] * emitterColor[0]) | byte(p.color[1] * emitterColor[1]) << 8 |
                       byte(p.color[2] * emitterColor[2]) << 16 | byte(p.color[3] * emitterColor[3] * p.opacity) << 24;
      float sx = p.size * 64, sy = p.size * 64;
      float c = std::cos(p.rotation), s = std::sin(p.rotation);
      const float sign[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      unsigned char* out = quads.data() + written * 112;
      for (int k = 0; k < 4; ++k) {
        float x = sign[k][0] * sx, y = sign[k][1] * sy;
        float v[7] = {p.position[0] + x * c - y * s, p.position[1] + x * s + y * c, p.position[2], 1, 0, uv[k][0],
                      uv[k][1]};
        std::memcpy(v + 4, &color, 4);
        std::memcpy(out + k * 28, v, 28);
      }
      if (++written == 512) {
        benchmark::DoNotOptimize(quads.data());
        written = 0;
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_FlatArrayFrame);

} // namespace
