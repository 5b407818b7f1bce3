/*
 * Compares the engine's noise and its closed-form integral with slower calculations made here.
 * Curve rebuilds the noise in double precision from the engine's own gradients, and
 * NumericIntegral sums that curve. The remaining tests cover the tables behind the gradients: Init
 * must build them from a fixed seed without disturbing the C library's rand. Two tests clear
 * m_bInitialized before calling Init, so the shared static tables are rebuilt in the middle of the
 * run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "Engine/Geometry/Noise.h"

using Engine::Geometry::Noise;

namespace {

// The noise curve in double precision over the engine's gradients.
double Curve(double x) {
  // The offset maps x = 0 to cell 10000, which is why the whole-cell test subtracts 10000 from k.
  double u = x + 10000;
  double cell = std::floor(u);
  double t = u - cell;
  double g0 = Noise::CellGradient(static_cast<long>(cell));
  double g1 = Noise::CellGradient(static_cast<long>(cell) + 1);
  double s = t * t * (3 - 2 * t);
  // Blends the ramps t * g0 and (t - 1) * g1 by the smooth step s. At t = 0 both the first ramp
  // and s are zero, so the curve vanishes on lattice points.
  return t * g0 + s * ((t - 1) * g1 - t * g0);
}

// Simpson's rule over the curve, for checking the closed-form integral.
double NumericIntegral(double a, double b) {
  // Simpson's rule needs an even number of steps, so that the weights 4 and 2 alternate and the
  // last inner point has weight 4.
  const int steps = 4000;
  double h = (b - a) / steps;
  double sum = Curve(a) + Curve(b);
  for (int i = 1; i < steps; ++i)
    sum += (i % 2 ? 4 : 2) * Curve(a + i * h);
  return sum * h / 3;
}

} // namespace

TEST(EngineNoise, ValuesVanishOnTheLatticeAndRepeat) {
  for (float x : {-3.0f, 0.0f, 1.0f, 17.0f, 300.0f}) {
    EXPECT_EQ(0.0f, Noise::Noise11(x)) << x;
  }
  for (float x : {0.25f, 3.5f, 40.75f, -7.125f}) {
    EXPECT_FLOAT_EQ(Noise::Noise11(x), Noise::Noise11(x + 512)) << x;
    EXPECT_NEAR(Curve(x), Noise::Noise11(x), 1e-5) << x;
  }
  // A table of zeros would satisfy the checks above, so this asks for real movement between
  // lattice points.
  float spread = 0;
  for (int i = 0; i < 64; ++i)
    spread += std::fabs(Noise::Noise11(i + 0.5f));
  EXPECT_GT(spread, 0.5f);
}

TEST(EngineNoise, IntegralMatchesTheCurve) {
  struct Case {
    float a, b;
  } cases[] = {{0.1f, 0.7f}, {0.25f, 3.75f}, {-2.5f, 1.5f}, {5.0f, 6.0f}, {10.5f, 2.25f}};
  for (const Case& c : cases) {
    float closed = Noise::Noise11Int(c.a, c.b);
    // The numeric side is ordered by fmin and fmax because the closed form ignores the order of
    // its ends: 10.5 to 2.25 gives the same sign as 2.25 to 10.5.
    EXPECT_NEAR(NumericIntegral(std::fmin(c.a, c.b), std::fmax(c.a, c.b)), closed, 1e-4) << c.a << " " << c.b;
    EXPECT_EQ(closed, Noise::Noise11Int(c.b, c.a));
  }
  EXPECT_EQ(0.0f, Noise::Noise11Int(2.5f, 2.5f));
}

TEST(EngineNoise, WholeCellsIntegrateToTheirGradients) {
  for (long k : {10000L, 10007L, 10511L}) {
    float x = static_cast<float>(k - 10000);
    float g0 = Noise::CellGradient(k), g1 = Noise::CellGradient(k + 1);
    // Integrating the curve over t from 0 to 1 gives g0 * (1/2 - 3/4 + 2/5) = 0.15 * g0 and, for
    // the second ramp, -0.15 * g1.
    EXPECT_FLOAT_EQ(0.15f * (g0 - g1), Noise::Noise11Int(x, x + 1)) << k;
  }
  // Whole periods add nothing, however far apart the ends are.
  EXPECT_NEAR(Noise::Noise11Int(0.25f, 3.5f), Noise::Noise11Int(0.25f, 3.5f + 512 * 4), 1e-4);
  EXPECT_TRUE(std::isfinite(Noise::Noise11Int(-1e30f, 1e30f)));
  EXPECT_TRUE(std::isfinite(Noise::Noise11(1e30f)));
}

TEST(EngineNoise, BuildingTheTablesLeavesRandAlone) {
  Noise::m_bInitialized = false;
  std::srand(4242);
  // The first value after seeding is noted, then the seed is set again. If Init drew from rand,
  // the final comparison would see a later value.
  int expected = std::rand();
  std::srand(4242);
  Noise::Init();
  EXPECT_TRUE(Noise::m_bInitialized);
  EXPECT_EQ(expected, std::rand());
}

// The C library's generator as its description gives it (a 31-word additive
// feedback register filled by 16807 multiplications, 310 outputs dropped),
// built here without touching the library's own sequence.
class DescribedRand {
public:
  explicit DescribedRand(int32_t seed) {
    m_r.push_back(static_cast<uint32_t>(seed));
    for (int i = 1; i < 31; ++i) {
      int64_t next = (16807LL * static_cast<int32_t>(m_r[i - 1])) % 2147483647;
      // The remainder takes the sign of the dividend, so a negative seed needs lifting back into
      // range; later words are already non-negative.
      if (next < 0)
        next += 2147483647;
      m_r.push_back(static_cast<uint32_t>(next));
    }
    for (int i = 31; i < 34; ++i)
      m_r.push_back(m_r[i - 31]);
    for (int i = 34; i < 344; ++i)
      Step();
  }
  // Dropping the lowest bit leaves 31 bits, so the result is never negative.
  int Next() { return static_cast<int>(Step() >> 1); }

private:
  uint32_t Step() {
    const size_t n = m_r.size();
    // Unsigned addition wraps modulo 2^32, which the generator relies on. The vector keeps old
    // words, so the indices count back from its end.
    m_r.push_back(m_r[n - 31] + m_r[n - 3]);
    return m_r.back();
  }
  std::vector<uint32_t> m_r;
};

TEST(EngineNoise, TablesAreThoseOfTheCLibraryGeneratorSeededWith548485) {
  // The published construction, run on the described generator.
  int permutation[Noise::kSize];
  float gradients[Noise::kSize];
  DescribedRand rand(548485);
  for (int i = 0; i < Noise::kSize; ++i) {
    permutation[i] = i;
    // The remainder 0..1023 becomes -512..511, so gradients run from -1 to just under 1. They must
    // be drawn before the shuffle, since both use one sequence.
    gradients[i] = static_cast<float>(rand.Next() % 1024 - 512) / 512;
  }
  for (int i = Noise::kSize - 1; i > 0; --i)
    std::swap(permutation[i], permutation[rand.Next() % Noise::kSize]);

  Noise::m_bInitialized = false;
  Noise::Init();
  // The engine's tables repeat past kSize, with two further entries, so neighbouring lookups need
  // no wrapping.
  for (int i = 0; i < 2 * Noise::kSize + 2; ++i) {
    EXPECT_EQ(permutation[i % Noise::kSize], Noise::m_P[i]) << i;
    EXPECT_EQ(gradients[i % Noise::kSize], Noise::m_G[i]) << i;
  }
  for (long k : {0L, 1L, 10000L, 10511L})
    EXPECT_EQ(gradients[permutation[k % Noise::kSize]], Noise::CellGradient(k)) << k;
}
