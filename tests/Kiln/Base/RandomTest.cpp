/*
 * Tests the random generator's sequence, its ranges and the cases that consume no draw. Equal
 * seeds are compared through pairs of generators, and Draw advances the one it is given, so the
 * order of calls within a test matters. The death tests depend on assertions being compiled in.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Engine/Random.h"
#include "Engine/Singleton.h"

using Engine::CRandom;

namespace {

std::vector<uint32_t> Draw(CRandom& random, int count) {
  std::vector<uint32_t> values;
  for (int i = 0; i < count; ++i)
    values.push_back(random.GetDWordRand());
  return values;
}

} // namespace

TEST(EngineRandom, SeedGivesAKnownSequence) {
  CRandom random(12345);
  std::vector<uint32_t> expected = {1606992877u, 1029996137u, 2342447353u, 3473708685u, 2765166718u};
  EXPECT_EQ(expected, Draw(random, 5));
  // Past several wraps of both cursors.
  EXPECT_EQ(3962830533u, Draw(random, 40).back());

  CRandom a(777), b(777);
  EXPECT_EQ(Draw(a, 200), Draw(b, 200));
}

TEST(EngineRandom, ReseedingKeepsTheCursors) {
  CRandom fresh(99);
  CRandom used(99);
  Draw(used, 3);
  // Seed refills the state but leaves the cursors three draws along, so the same seed now yields
  // different values from a fresh generator.
  used.Seed(99);
  EXPECT_NE(Draw(fresh, 5), Draw(used, 5));
}

TEST(EngineRandom, RangesHoldTheirBounds) {
  CRandom random(7);
  for (int i = 0; i < 2000; ++i) {
    float f01 = random.GetFloatRand01();
    EXPECT_TRUE(f01 >= 0.0f && f01 <= 1.0f);
    float f11 = random.GetFloatRand11();
    EXPECT_TRUE(f11 >= -1.0f && f11 <= 1.0f);
    float angle = random.GetFloatRandAngle();
    EXPECT_TRUE(angle >= 0.0f && angle <= 6.2831855f);
    float mm = random.GetFloatRandMinMax(-3.0f, 5.0f);
    EXPECT_TRUE(mm >= -3.0f && mm <= 5.0f);
    uint32_t d = random.GetDWordRandMinMax(10, 12);
    EXPECT_TRUE(d >= 10 && d <= 12);
    int n = random.GetIntRandMinMax(-2, 2);
    // The signed range excludes its upper bound, while the unsigned one above can return 12. Hence
    // the range 0 to 1 below gives only 0.
    EXPECT_TRUE(n >= -2 && n < 2);
    EXPECT_EQ(0, random.GetIntRandMinMax(0, 1));
    EXPECT_LT(random.GetDWordRandMod(6), 6u);
  }
}

TEST(EngineRandom, EqualBoundsDoNotDraw) {
  CRandom a(5), b(5);
  EXPECT_EQ(5u, a.GetDWordRandMinMax(5, 5));
  EXPECT_EQ(-4, a.GetIntRandMinMax(-4, -4));
  EXPECT_EQ(2.5f, a.GetFloatRandMinMax(2.5f, 2.5f));
  // Had one of the three calls drawn a number, a would now be ahead of b.
  EXPECT_EQ(b.GetDWordRand(), a.GetDWordRand());
  // The whole unsigned range takes the value as drawn.
  EXPECT_EQ(b.GetDWordRand(), a.GetDWordRandMinMax(0, 0xFFFFFFFFu));
}

TEST(EngineRandom, TheSingletonIsOneInstance) {
  EXPECT_EQ(&Engine::CSingleton<CRandom>::GetSingleton(), &Engine::CSingleton<CRandom>::GetSingleton());
}

TEST(EngineRandomDeathTest, ReversedBoundsAreAFailedAssertion) {
  CRandom random(1);
  EXPECT_DEATH(random.GetIntRandMinMax(3, 2), "Min <= Max");
  EXPECT_DEATH(random.GetDWordRandMod(0), "Mod != 0");
}
