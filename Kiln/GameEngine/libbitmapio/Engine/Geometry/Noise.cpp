#include "Engine/Geometry/Noise.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace Engine {
namespace Geometry {

int Noise::m_P[kSize * 2 + 2];
float Noise::m_G[kSize * 2 + 2];
bool Noise::m_bInitialized = false;

namespace {

// Integral of one cell's curve from 0 to t.
double CellIntegral(double g0, double g1, double t) {
  double t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t;
  return (10 * g0 * t2 - 20 * g1 * t3 + (25 * g1 - 15 * g0) * t4 + 8 * (g0 - g1) * t5) / 20.0;
}

// The cell index of an integer-valued double, reduced to the table (0..511).
int TableIndex(double cell) {
  if (!std::isfinite(cell))
    return 0;
  double reduced = std::fmod(cell, static_cast<double>(Noise::kSize));
  if (reduced < 0)
    reduced += Noise::kSize;
  return static_cast<int>(reduced) & (Noise::kSize - 1);
}

float Gradient(double cell) {
  return Noise::m_G[Noise::m_P[TableIndex(cell)]];
}

} // namespace

namespace {

// The sequence the C library's generator gives for a seed, drawn from a state
// of the engine's own: the library's own generator is never touched.
class CRandSequence {
public:
  explicit CRandSequence(unsigned seed) {
    // rand() draws from a 128-byte additive feedback state.
    initstate_r(seed, reinterpret_cast<char*>(m_State), sizeof(m_State), &m_Data);
  }
  int Next() {
    int32_t value = 0;
    random_r(&m_Data, &value);
    return value;
  }

private:
  int32_t m_State[32] = {};
  random_data m_Data = {};
};

} // namespace

void Noise::Init() {
  if (m_bInitialized)
    return;
  CRandSequence rand(548485);
  for (int i = 0; i < kSize; ++i) {
    m_P[i] = i;
    m_G[i] = static_cast<float>(rand.Next() % 1024 - 512) * 0.001953125f;
  }
  for (int i = kSize - 1; i > 0; --i) {
    int j = rand.Next() % kSize;
    int k = m_P[i];
    m_P[i] = m_P[j];
    m_P[j] = k;
  }
  for (int i = 0; i < kSize + 2; ++i) {
    m_P[kSize + i] = m_P[i];
    m_G[kSize + i] = m_G[i];
  }
  m_bInitialized = true;
}

float Noise::CellGradient(long k) {
  Init();
  return Gradient(static_cast<double>(k));
}

float Noise::Noise11(float x) {
  Init();
  float u = x + 10000.0f;
  double cell = std::floor(static_cast<double>(u));
  float t = static_cast<float>(u - cell);
  float g0 = Gradient(cell);
  float g1 = Gradient(cell + 1);
  float s = t * t * (3 - 2 * t);
  return t * g0 + s * ((t - 1) * g1 - t * g0);
}

float Noise::NoiseIntFuncEnd(float g0, float g1, float t) {
  return static_cast<float>(CellIntegral(g0, g1, t));
}

float Noise::NoiseIntFuncStart(float g0, float g1, float t) {
  return static_cast<float>(CellIntegral(g0, g1, 1.0) - CellIntegral(g0, g1, t));
}

float Noise::NoiseIntFunc(float g0, float g1, float t0, float t1) {
  return static_cast<float>(CellIntegral(g0, g1, t1) - CellIntegral(g0, g1, t0));
}

float Noise::Noise11Int(float a, float b) {
  Init();
  float lo = a < b ? a : b;
  float hi = a < b ? b : a;
  float u0 = lo + 10000.0f, u1 = hi + 10000.0f;
  double ci = std::floor(static_cast<double>(u0));
  double ei = std::floor(static_cast<double>(u1));
  float fc = static_cast<float>(u0 - ci);
  float fe = static_cast<float>(u1 - ei);
  if (!std::isfinite(ci) || !std::isfinite(ei))
    return 0;

  // The whole cells telescope to zero over every full period of the table,
  // so only the cells beyond whole periods are summed.
  float sum = 0;
  double whole = ei - ci - 1;
  if (whole > 0) {
    long count = static_cast<long>(std::fmod(whole, static_cast<double>(kSize)));
    for (long n = 1; n <= count; ++n)
      sum += 0.15f * (Gradient(ci + n) - Gradient(ci + n + 1));
  }
  if (ci == ei)
    return sum + NoiseIntFunc(Gradient(ci), Gradient(ci + 1), fc, fe);
  return NoiseIntFuncStart(Gradient(ci), Gradient(ci + 1), fc) + sum +
         NoiseIntFuncEnd(Gradient(ei), Gradient(ei + 1), fe);
}

} // namespace Geometry
} // namespace Engine
