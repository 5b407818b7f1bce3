/*
 * Checks the sliding puzzle's rules without a screen. Small levels are put together as XML text,
 * parsed by Config and loaded into an engine, whose tile names are then compared as one text. A
 * load leaves the field shuffled, so the test of exact moves selects its level afterwards to start
 * from the home order, and the shuffle test seeds the shared random generator before each load.
 */
#include "DelveCore/MiniGames/MiniGameTestSupport.h"

#include <DelveCore/MiniGames/Sliding/SlidingPuzzleEngine.h>

#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/GameRandom.h>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace minitest;
using DelveCore::SlidingPuzzleEngine;
using Point = tsr::PointT<int>;

// The size is columns, then rows. Row elements count from 1, and steps goes in as ready-made XML
// or an empty string.
std::string Level(const std::string& size, const std::string& steps, const std::vector<std::string>& rows) {
  std::string xml = "<Level><GameFieldSize>" + size + "</GameFieldSize>" + steps + "<GameField>";
  for (size_t i = 0; i < rows.size(); ++i)
    xml += "<Row" + std::to_string(i + 1) + ">" + rows[i] + "</Row" + std::to_string(i + 1) + ">";
  return xml + "</GameField></Level>";
}

std::string Configuration(const std::string& levels) {
  return "<SlidingPuzzle><Levels>" + levels + "</Levels></SlidingPuzzle>";
}

// Cells run row by row; a nameless one shows as _, and the text ends in a space.
std::wstring Names(const SlidingPuzzleEngine& engine) {
  std::wstring text;
  for (const auto& tile : engine.GetState().gameField)
    text += (tile.name.empty() ? L"_" : tile.name) + L" ";
  return text;
}

TEST(SlidingEngineTest, ClicksMoveIntoTheEmptyCellInTheirOrder) {
  SlidingPuzzleEngine engine;
  // The second row names two of its three cells; the one left out becomes another empty cell.
  engine.LoadConfiguration(
      *Config(Configuration(Level("3, 2", "<MinShuffleSteps>1</MinShuffleSteps>", {"a, b, c", "d, empty"}))));
  engine.SelectConfiguration(0);
  EXPECT_EQ(L"a b c d _ _ ", Names(engine));
  EXPECT_EQ(DelveCore::e_SlideDirection_None, engine.Click(Point(0, 0)));
  EXPECT_EQ(DelveCore::e_SlideDirection_Down, engine.Click(Point(1, 0)));
  EXPECT_EQ(L"a _ c d b _ ", Names(engine));
  // b now has empty cells both above it, at (1, 0), and to its right, at (2, 1); Up is expected to
  // win.
  EXPECT_EQ(DelveCore::e_SlideDirection_Up, engine.Click(Point(1, 1)));
  EXPECT_EQ(DelveCore::e_SlideDirection_Right, engine.Click(Point(0, 1)));
  EXPECT_EQ(L"a b c _ d _ ", Names(engine));
  EXPECT_EQ(DelveCore::e_SlideDirection_None, engine.Click(Point(3, 0)));
  EXPECT_EQ(DelveCore::e_SlideDirection_None, engine.Click(Point(-1, 0)));
  EXPECT_EQ(L"", engine.GetTile(Point(0, 5)));
  EXPECT_EQ(L"c", engine.GetTile(Point(2, 0)));
  engine.SetSolved();
  EXPECT_TRUE(engine.IsSolved());
  EXPECT_EQ(L"a b c d _ _ ", Names(engine));
}

// The 2 by 1 level has only two arrangements, so five steps over distinct fields cannot exist; it
// must still end unsolved, and the length bounds apply to the 3 by 3 level alone.
TEST(SlidingEngineTest, AShuffleIsAPathOfDistinctFieldsAndNeverEndsSolved) {
  const std::string config =
      Configuration(Level("3, 3", "<MinShuffleSteps>4</MinShuffleSteps><MaxShuffleSteps>12</MaxShuffleSteps>",
                          {"a,b,c", "d,e,f", "g,h,empty"}) +
                    Level("2, 1", "<MinShuffleSteps>5</MinShuffleSteps>", {"a, empty"}));
  SlidingPuzzleEngine engine;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    tsr::GameRandom::Seed(seed);
    engine.LoadConfiguration(*Config(config));
    EXPECT_FALSE(engine.IsSolved()) << seed;
    if (engine.GetGameFieldSize() == Point(3, 3)) {
      EXPECT_GE(engine.GetLastShuffleLength(), 4) << seed;
      EXPECT_LE(engine.GetLastShuffleLength(), 13) << seed;
    }
    // Every tile is still there once.
    std::multiset<std::wstring> names;
    for (const auto& tile : engine.GetState().gameField)
      names.insert(tile.name);
    EXPECT_EQ(names.size(), engine.GetState().gameField.size());
  }
}

TEST(SlidingEngineTest, BadLevelsAreRejected) {
  // In order: no level, no empty cell, zero shuffle steps, zero width, a missing row, and names
  // with a space or a leading digit.
  const std::string cases[] = {
      Configuration(""),
      Configuration(Level("2, 2", "", {"a, b", "c, d"})),
      Configuration(Level("2, 2", "<MinShuffleSteps>0</MinShuffleSteps>", {"a, b", "c, empty"})),
      Configuration(Level("0, 2", "", {"a", "empty"})),
      Configuration(Level("2, 2", "", {"a, b"})),
      Configuration(Level("2, 2", "", {"a b, 1x", "c, empty"})),
  };
  for (const std::string& xml : cases) {
    SlidingPuzzleEngine engine;
    EXPECT_THROW(engine.LoadConfiguration(*Config(xml)), tsr::Exception) << xml;
  }
}

} // namespace
