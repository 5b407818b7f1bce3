#include "Tessera/Runtime/RuntimeFixture.h"

#include <Tessera/Nucleus/GameRandom.h>
#include <Tessera/Nucleus/RuntimeEnvironment.h>

#include <gtest/gtest.h>

#include <vector>

using tsr::GameRandom;

namespace {

TEST(GameRandomTest, ASeedReproducesTheSequence) {
  GameRandom::Seed(42);
  std::vector<uint32_t> first;
  for (int i = 0; i < 5; ++i)
    first.push_back(GameRandom::Next());
  GameRandom::Seed(42);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(first[static_cast<size_t>(i)], GameRandom::Next());
  GameRandom::Seed(43);
  EXPECT_NE(first[0], GameRandom::Next());
}

TEST(GameRandomTest, DrawsStayInTheirRanges) {
  GameRandom::Seed(7);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 2000; ++i) {
    const int value = GameRandom::Int(-2, 3);
    ASSERT_GE(value, -2);
    ASSERT_LE(value, 3);
    sawLow |= value == -2;
    sawHigh |= value == 3;
    const float f = GameRandom::Float();
    ASSERT_GE(f, 0.0f);
    ASSERT_LT(f, 1.0f);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  EXPECT_EQ(5, GameRandom::Int(5, 1));
}

class GameRandomStart : public mwtest::RuntimeFixture {};

TEST_F(GameRandomStart, DebugRunsStartFromTheSameSeed) {
  tsr::RuntimeEnvironment::Init(true, false);
  const uint32_t first = GameRandom::Next();
  GameRandom::Next();
  tsr::RuntimeEnvironment::Init(true, false);
  EXPECT_EQ(first, GameRandom::Next());
  tsr::RuntimeEnvironment::Init(false, false);
}

} // namespace
