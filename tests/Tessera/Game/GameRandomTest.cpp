/*
 * Checks the game's random generator: a seed fixes the sequence, each kind of draw follows an
 * exact formula over the twister's output, and a debug start reseeds it. The generator is static
 * state shared by the tests, so each one seeds it before drawing and none depends on which ran
 * earlier.
 */
#include "Tessera/Runtime/RuntimeFixture.h"

#include <Tessera/Nucleus/GameRandom.h>
#include <Tessera/Nucleus/RuntimeEnvironment.h>

#include <gtest/gtest.h>

#include <vector>

using tsr::GameRandom;

namespace {

TEST(GameRandomTest, ASeedReproducesTheSequence) {
  GameRandom::Seed(42);
  std::vector<int32_t> first;
  for (int i = 0; i < 5; ++i)
    first.push_back(GameRandom::Rand());
  GameRandom::Seed(42);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(first[static_cast<size_t>(i)], GameRandom::Rand());
  GameRandom::Seed(43);
  EXPECT_NE(first[0], GameRandom::Rand());
}

TEST(GameRandomTest, DrawsFollowTheGameFormulas) {
  // Golden values: the top 31 bits of the standard 32-bit Mersenne twister.
  GameRandom::Seed(5489u);
  EXPECT_EQ(static_cast<int32_t>(3499211612u >> 1), GameRandom::Rand());
  GameRandom::Seed(5489u);
  // The same first output, halved to 1749605806 and divided by 2^31, gives about 0.8147; the
  // largest draw, 2^31 - 1, still stays below 1.
  EXPECT_DOUBLE_EQ((3499211612u >> 1) / 2147483648.0, GameRandom::Uniform());
  GameRandom::Seed(7);
  bool sawLast = false;
  for (int i = 0; i < 2000; ++i) {
    const int32_t value = GameRandom::Rand();
    ASSERT_GE(value, 0);
    const double u = GameRandom::Uniform();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    const int index = GameRandom::Index(6);
    ASSERT_GE(index, 0);
    ASSERT_LT(index, 6);
    sawLast |= index == 5;
  }
  EXPECT_TRUE(sawLast);
  // An empty or negative range yields 0 instead of a modulo by zero.
  EXPECT_EQ(0, GameRandom::Index(0));
  EXPECT_EQ(0, GameRandom::Index(-3));
}

TEST(GameRandomTest, ShuffleSwapsFromTheSecondElementUpward) {
  GameRandom::Seed(99);
  std::vector<int> expected{0, 1, 2, 3, 4, 5, 6};
  // One draw per element, modulo 2 at index 1 up to modulo 7 at index 6, pins both the formula and
  // the draw order.
  for (std::size_t i = 1; i < expected.size(); ++i)
    std::swap(expected[i], expected[static_cast<std::size_t>(GameRandom::Rand()) % (i + 1)]);
  GameRandom::Seed(99);
  std::vector<int> items{0, 1, 2, 3, 4, 5, 6};
  GameRandom::Shuffle(items);
  EXPECT_EQ(expected, items);
  std::vector<int> one{9};
  GameRandom::Shuffle(one);
  EXPECT_EQ(std::vector<int>{9}, one);
}

class GameRandomStart : public mwtest::RuntimeFixture {};

TEST_F(GameRandomStart, DebugRunsStartFromTheSameSeed) {
  tsr::RuntimeEnvironment::Init(true, false);
  const int32_t first = GameRandom::Rand();
  // Moves the state on, so the match below needs a real reseed.
  GameRandom::Rand();
  tsr::RuntimeEnvironment::Init(true, false);
  EXPECT_EQ(first, GameRandom::Rand());
  tsr::RuntimeEnvironment::Init(false, false);
}

} // namespace
