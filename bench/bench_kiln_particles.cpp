// One frame of about 10,000 live particles (move, prepare with births and
// deaths, write the quads) through the engine, against a plain loop over a flat
// array doing the same arithmetic. Both run in every iteration, in turn.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sched.h>
#include <utility>
#include <vector>

#include "../tests/Support/KilnDoubles.h"
#include "../tools/kilnmake/KilnModel.h"
#include "KilnParticles/KilnParticleEmitter.h"
#include "KilnParticles/KilnParticleLibrary.h"
#include "Paired.h"

using namespace KilnParticles;

namespace {

constexpr float kDt = 0.02f;
constexpr float kRate = 5000; // per second: with a life of 2 s, 10,000 alive
constexpr float kLife = 100;  // frames
constexpr int kWarmUpFrames = 120;

using Keys = std::vector<std::pair<float, float>>;
const Keys kSizeOverLife = {{0, 0.5f}, {0.3f, 1}, {1, 0.2f}};
const Keys kOpacityOverLife = {{0, 0}, {0.1f, 1}, {0.8f, 1}, {1, 0}};
const Keys kVelocityOverLife = {{0, 1}, {0.5f, 0.6f}, {1, 0.2f}};
const std::vector<kilnmake::ColorKey> kColor = {
    {0, 1, 1, 1, 1}, {0.5f, 1, 0.5f, 0, 1}, {1, 0.5f, 0, 0, 0.5f}};

kilnmake::Curve CurveOf(const Keys& keys) {
  kilnmake::Curve curve;
  curve.keys = keys;
  return curve;
}

// A steady stream of particles in all directions that grow, fade and slow down.
std::string EffectBytes() {
  kilnmake::File file;
  kilnmake::Emitter emitter;
  emitter.name = "e";
  emitter.curves[8] = kilnmake::Curve(6.28f); // spread: all directions
  kilnmake::Layer layer;
  layer.curves[0] = kilnmake::Curve(kLife);
  layer.curves[2] = kilnmake::Curve(1.5f); // rotation speed
  layer.curves[3] = kilnmake::Curve(30);   // velocity
  layer.curves[4] = kilnmake::Curve(kRate);
  layer.curves[12] = CurveOf(kSizeOverLife);
  layer.curves[14] = CurveOf(kVelocityOverLife);
  layer.curves[16] = kilnmake::Curve(0.1f); // weight
  layer.curves[22] = CurveOf(kOpacityOverLife);
  layer.color.keys = kColor;
  emitter.layers.push_back(layer);
  file.emitters.push_back(emitter);
  return kilnmake::Serialize(file);
}

class EnginePath {
public:
  EnginePath() : m_pLibrary(CreateParticleLibrary(KILN_SDK_VERSION)) {
    m_pLibrary->Init(&m_Device);
    kilntest::MemoryIO io(EffectBytes());
    m_pFile.reset(m_pLibrary->LoadKilnFile(&io));
    m_pEmitter.reset(m_pFile->CreateEmitter("e"));
  }
  ~EnginePath() {
    m_pEmitter.reset();
    m_pFile.reset();
    m_pLibrary->Done();
    DestroyParticleLibrary(m_pLibrary);
  }
  EnginePath(const EnginePath&) = delete;
  EnginePath& operator=(const EnginePath&) = delete;

  void Frame() {
    m_fTime += kDt;
    m_pEmitter->Move(m_fTime, kDt);
    m_pEmitter->Prepare(m_fTime, kDt, 0, 0, 0, 1);
    benchmark::DoNotOptimize(m_pEmitter->Render());
  }
  int Particles() const { return m_pEmitter->GetNumParticles(); }

private:
  kilntest::NullDevice m_Device;
  CKilnParticleLibrary* m_pLibrary;
  std::unique_ptr<IKilnFile> m_pFile;
  std::unique_ptr<IKilnParticleEmitter> m_pEmitter;
  float m_fTime = 0;
};

// What one would write without the engine: the same effect on a flat array.
class FlatPath {
public:
  FlatPath() : m_Quads(512 * 112) { m_Particles.reserve(12000); }

  void Frame() {
    m_fTime += kDt;
    for (Particle& p : m_Particles) {
      for (int i = 0; i < 2; ++i)
        p.position[i] += p.direction[i] * p.speed * kDt;
      p.rotation += kDt * p.rotationSpeed;
    }
    Emit();
    float now = 50 * m_fTime;
    float weight = 0.1f * 25 * (50 * kDt);
    for (size_t i = 0; i < m_Particles.size();) {
      Particle& p = m_Particles[i];
      float f = (now - p.birth) / kLife;
      if (f >= 1) {
        p = m_Particles.back();
        m_Particles.pop_back();
        continue;
      }
      Color(f, p.color);
      p.speed = Value(kVelocityOverLife, f) * 30;
      p.size = Value(kSizeOverLife, f);
      p.opacity = Value(kOpacityOverLife, f);
      p.direction[1] += weight;
      ++i;
    }
    Render();
  }
  size_t Particles() const { return m_Particles.size(); }

private:
  struct Particle {
    float position[2], direction[2];
    float rotation, rotationSpeed, speed, size, opacity, birth;
    float color[4];
  };

  static float Value(const Keys& keys, float x) {
    if (x <= keys.front().first)
      return keys.front().second;
    if (x >= keys.back().first)
      return keys.back().second;
    size_t k = 1;
    while (k < keys.size() - 1 && keys[k].first < x)
      ++k;
    float s = (x - keys[k - 1].first) / (keys[k].first - keys[k - 1].first);
    return keys[k - 1].second + (keys[k].second - keys[k - 1].second) * s;
  }
  static void Color(float x, float out[4]) {
    size_t k = 1;
    while (k < kColor.size() - 1 && kColor[k].time < x)
      ++k;
    const kilnmake::ColorKey& a = kColor[k - 1];
    const kilnmake::ColorKey& b = kColor[k];
    float s = x <= a.time ? 0 : (x - a.time) / (b.time - a.time);
    out[0] = a.red + (b.red - a.red) * s;
    out[1] = a.green + (b.green - a.green) * s;
    out[2] = a.blue + (b.blue - a.blue) * s;
    out[3] = a.alpha + (b.alpha - a.alpha) * s;
  }
  float Random11() {
    m_nSeed = m_nSeed * 1664525u + 1013904223u;
    return static_cast<float>(m_nSeed >> 8) * (2.0f / 16777216.0f) - 1.0f;
  }
  void Emit() {
    m_fRemainder += kRate * kDt;
    int whole = static_cast<int>(m_fRemainder);
    m_fRemainder -= static_cast<float>(whole);
    for (int n = 0; n < whole; ++n) {
      float angle = Random11() * 6.28f * 0.5f;
      Particle p = {{0, 0},      {std::cos(angle), std::sin(angle)}, angle, 1.5f, 30, 1, 1, 50 * m_fTime,
                    {1, 1, 1, 1}};
      m_Particles.push_back(p);
    }
  }
  void Render() {
    int written = 0;
    for (const Particle& p : m_Particles) {
      if (!(p.opacity > 0.01f))
        continue;
      auto byte = [](float v) {
        float s = v * 255 + 0.5f;
        return s <= 0 ? 0u : s >= 255 ? 255u : static_cast<unsigned>(s);
      };
      uint32_t color = byte(p.color[0]) | byte(p.color[1]) << 8 | byte(p.color[2]) << 16 |
                       byte(p.color[3] * p.opacity) << 24;
      float sx = p.size * 64, sy = p.size * 64;
      float c = std::cos(p.rotation), s = std::sin(p.rotation);
      const float sign[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      unsigned char* out = m_Quads.data() + written * 112;
      for (int k = 0; k < 4; ++k) {
        float x = sign[k][0] * sx, y = sign[k][1] * sy;
        float v[7] = {
            p.position[0] + x * c - y * s, p.position[1] + x * s + y * c, 0, 1, 0, uv[k][0], uv[k][1]};
        std::memcpy(v + 4, &color, 4);
        std::memcpy(out + k * 28, v, 28);
      }
      if (++written == 512) {
        benchmark::DoNotOptimize(m_Quads.data());
        written = 0;
      }
    }
    benchmark::ClobberMemory();
  }

  std::vector<Particle> m_Particles;
  std::vector<unsigned char> m_Quads;
  float m_fTime = 0;
  float m_fRemainder = 0;
  uint32_t m_nSeed = 1;
};

template <typename Path> double Timed(Path& path) {
  const auto start = paired::Clock::now();
  path.Frame();
  return paired::Seconds(start);
}

void BM_KilnEngineVsFlatLoop(benchmark::State& state) {
  EnginePath engine;
  FlatPath flat;
  for (int i = 0; i < kWarmUpFrames; ++i) {
    engine.Frame();
    flat.Frame();
  }
  if (engine.Particles() < 9500 || flat.Particles() < 9500)
    state.SkipWithError("the stream did not reach 10,000 particles");
  // The engine reads about twice the memory a particle and runs about a fifth
  // more instructions than the flat loop: a core that another busy thread
  // shares slows it more. The core is chosen by the flat loop alone; the
  // ratio over all cores shows what the choice leaves out.
  const paired::OnQuietestCore core([&] {
    const double measured = Timed(engine);
    return paired::ProbeTimes{Timed(flat), measured};
  });
  state.counters["core_spread"] = core.Spread();
  state.counters["all_cores_ratio"] = core.AllCoresRatio();
  if (paired::Run(
          state, [&] { return Timed(engine); }, [&] { return Timed(flat); }, "engine", "flat",
          "ns_per_particle", 1e9, 10000))
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 10000);
}
BENCHMARK(BM_KilnEngineVsFlatLoop)->UseManualTime();

// Not a measurement: the core choice above follows the reference side. A
// scripted probe makes the first allowed core the fastest for the reference
// but the worst for the ratio, so a choice by both sides' sum goes elsewhere.
void BM_QuietestCoreFollowsTheReference(benchmark::State& state) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0 || CPU_COUNT(&allowed) < 2) {
    state.SetLabel("fewer than two cores to choose from");
    for (auto _ : state) {
    }
    return;
  }
  int first = 0;
  while (!CPU_ISSET(first, &allowed))
    ++first;
  std::vector<double> ratios(static_cast<size_t>(CPU_COUNT(&allowed)), 0.5);
  ratios[0] = 3;
  const paired::OnQuietestCore core([&] {
    return sched_getcpu() == first ? paired::ProbeTimes{1, 3} : paired::ProbeTimes{2, 1};
  });
  if (core.Core() != first)
    state.SkipWithError("the core was not chosen by the reference side");
  else if (core.AllCoresRatio() != paired::Median(ratios))
    state.SkipWithError("the ratio over all cores is not their median");
  for (auto _ : state) {
  }
}
BENCHMARK(BM_QuietestCoreFollowsTheReference)->Iterations(1);

} // namespace
