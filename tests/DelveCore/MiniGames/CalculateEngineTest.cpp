/*
 * Checks the rules of the drum puzzle without a screen: levels are built as XML text, loaded into
 * an engine and played through RotateDrum. Drums, disks and positions count from 0 in the engine,
 * while disk numbers in the XML count from 1. A turn moves a drum and the disks connected to it,
 * wraps at the position count, and is refused once the drums stand at the winning positions.
 * Malformed levels must throw while loading.
 */
#include "DelveCore/MiniGames/MiniGameTestSupport.h"

#include <DelveCore/MiniGames/Calculate/CalculatePuzzleEngine.h>

#include <Tessera/Nucleus/Exception.h>

#include <gtest/gtest.h>

namespace {

using namespace minitest;
using DelveCore::CalculatePuzzleEngine;

// The parts go in as raw text without a check, so a test can also pass wrong numbers or words.
std::string Level(const std::string& count, const std::string& winning, const std::string& connections) {
  return "<Level><DrumPositionsCount>" + count + "</DrumPositionsCount><WinningPositions>" + winning +
         "</WinningPositions><Connections>" + connections + "</Connections></Level>";
}

std::string Configuration(const std::string& levels) {
  return "<CalculatePuzzle><Levels>" + levels + "</Levels></CalculatePuzzle>";
}

// Two drums with five positions, to be won at 2 and 3. Drum 0 turns disks 0 and 2, drum 1 turns
// disk 1.
const std::string c_TwoDrums = Level("5", "2, 3", "<Drum1>1, 3</Drum1><Drum2>2</Drum2>");

TEST(CalculateEngineTest, TurnsWrapAndWinningSetsTheFlag) {
  CalculatePuzzleEngine engine;
  engine.LoadConfiguration(*Config(Configuration(c_TwoDrums)));
  EXPECT_EQ(2, engine.GetDrumCount());
  EXPECT_EQ(3, engine.GetDiskCount());
  EXPECT_EQ(5, engine.GetPositionCount());
  EXPECT_EQ(0, engine.GetDiskDrum(2));
  EXPECT_EQ(1, engine.GetDiskDrum(1));
  // Disks run from 0 to 2, so 3 belongs to no drum.
  EXPECT_EQ(-1, engine.GetDiskDrum(3));

  // A lower-half click (-1) at 0 gives 4, an upper-half click (+1) at 4 gives 0.
  ASSERT_TRUE(engine.RotateDrum(0, -1));
  EXPECT_EQ(4, engine.GetDrumPosition(0));
  EXPECT_EQ(4, engine.GetDiskPosition(2));
  ASSERT_TRUE(engine.RotateDrum(0, +1));
  EXPECT_EQ(0, engine.GetDrumPosition(0));
  EXPECT_FALSE(engine.RotateDrum(2, 1));
  EXPECT_FALSE(engine.RotateDrum(-1, 1));

  // Drum 0 reaches its winning position 2, but drum 1 is still at 0 until the three turns below.
  engine.RotateDrum(0, 1);
  engine.RotateDrum(0, 1);
  EXPECT_FALSE(engine.IsSolved());
  for (int i = 0; i < 3; ++i)
    engine.RotateDrum(1, 1);
  EXPECT_TRUE(engine.IsSolved());
  EXPECT_TRUE(engine.GetGameState().IsSolved());
  // Solved: no more turns.
  EXPECT_FALSE(engine.RotateDrum(0, 1));
  // Once solved, the saved state consists of two elements.
  EXPECT_EQ(2u, ChildNames(*Saved(engine.GetGameState())).size());
}

TEST(CalculateEngineTest, SkippingShowsTheWinningPositions) {
  CalculatePuzzleEngine engine;
  engine.LoadConfiguration(*Config(Configuration(c_TwoDrums)));
  engine.SetSolved();
  EXPECT_EQ(2, engine.GetDrumPosition(0));
  EXPECT_EQ(3, engine.GetDrumPosition(1));
  EXPECT_TRUE(engine.GetGameState().IsSolved());
}

TEST(CalculateEngineTest, BadLevelsAreRejected) {
  // Among the winning positions, 0 is refused, and so is 5, since five positions run from 0 to 4.
  // The others have too few positions, a word for a number, or two winning positions for one drum.
  const std::string cases[] = {
      Configuration(""),
      Configuration(Level("5", "0, 3", "<Drum1>1</Drum1><Drum2>2</Drum2>")),
      Configuration(Level("5", "2, 5", "<Drum1>1</Drum1><Drum2>2</Drum2>")),
      Configuration(Level("1", "0", "<Drum1>1</Drum1>")),
      Configuration(Level("5", "2, x", "<Drum1>1</Drum1><Drum2>2</Drum2>")),
      Configuration(Level("5", "2, 3", "<Drum1>1</Drum1>")),
      // A disk under two drums, and a disk number beyond the count.
      Configuration(Level("5", "2, 3", "<Drum1>1, 2</Drum1><Drum2>2</Drum2>")),
      Configuration(Level("5", "2, 3", "<Drum1>1</Drum1><Drum2>7</Drum2>")),
      "<CalculatePuzzle/>",
  };
  for (const std::string& xml : cases) {
    CalculatePuzzleEngine engine;
    EXPECT_THROW(engine.LoadConfiguration(*Config(xml)), tsr::Exception) << xml;
  }
  // The loop above has already shown that this level throws, so here just the text is checked: it
  // must name the faulty key.
  try {
    CalculatePuzzleEngine engine;
    engine.LoadConfiguration(*Config(cases[1]));
  } catch (const tsr::Exception& e) {
    EXPECT_NE(std::wstring::npos, e.GetText().find(L"WinningPositions"));
  }
}

} // namespace
