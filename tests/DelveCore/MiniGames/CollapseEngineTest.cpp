/*
 * Checks the block-removing puzzle at two levels. The static rules, falling and sliding, are run
 * on small boards written as text, which Field turns into cells and Rows turns back for
 * comparison. The engine is then loaded from XML and played: Click removes a group of equal
 * neighbours and records history, and Process has to be repeated until it returns 0 before the
 * board is at rest. Undo, restart, hints and saved games are tested on top of that. Points are
 * column first, then row, with row 0 at the bottom.
 */
#include "DelveCore/MiniGames/MiniGameTestSupport.h"

#include <DelveCore/MiniGames/Collapse/CollapsePuzzleEngine.h>

#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/GameRandom.h>

#include <gtest/gtest.h>

namespace {

using namespace minitest;
using DelveCore::CollapseField;
using DelveCore::CollapsePuzzleEngine;
using Point = tsr::PointT<int>;

// Rows from the bottom; '.' empty, '#' fixed, a letter a block of that colour.
CollapseField Field(const std::vector<std::string>& rows) {
  // Cells are stored by row and then column, so field[0] is the bottom row. An empty cell keeps
  // the defaults of a new cell.
  CollapseField field;
  for (const std::string& row : rows) {
    std::vector<DelveCore::CollapseCell> cells;
    for (char c : row) {
      DelveCore::CollapseCell cell;
      if (c == '#') {
        cell.kind = DelveCore::e_CollapseCellKind_Fixed;
        cell.colour = L"fixed";
      } else if (c != '.') {
        cell.kind = DelveCore::e_CollapseCellKind_Block;
        cell.colour = std::wstring(1, static_cast<wchar_t>(c));
      }
      cells.push_back(cell);
    }
    field.push_back(cells);
  }
  return field;
}

// The reverse of Field. A block is shown by the first letter of its colour, so colours need
// different first letters to be told apart.
std::vector<std::string> Rows(const CollapseField& field) {
  std::vector<std::string> rows;
  for (const auto& row : field) {
    std::string text;
    for (const auto& cell : row)
      text += cell.kind == DelveCore::e_CollapseCellKind_Fixed   ? '#'
              : cell.kind == DelveCore::e_CollapseCellKind_Block ? static_cast<char>(cell.colour[0])
                                                                 : '.';
    rows.push_back(text);
  }
  return rows;
}

// Settles like the screen does: steps until nothing moves.
std::vector<std::string> Settled(CollapseField field) {
  CollapsePuzzleEngine::Moves moves;
  for (int i = 0; i < 100; ++i) {
    // Sliding is tried only when nothing falls, and after a slide the next round looks for falls
    // again. The limit of 100 rounds ends the loop even if the rules kept moving blocks.
    if (!CollapsePuzzleEngine::ProcessFall(field, moves) && !CollapsePuzzleEngine::ProcessSlide(field, moves))
      break;
  }
  return Rows(field);
}

TEST(CollapseRulesTest, FallAndSlideExamples) {
  // The rows are written from the bottom up, so in the first case A and B drop onto the floor in
  // their old order.
  struct Case {
    const char* name;
    std::vector<std::string> before;
    std::vector<std::string> after;
  } cases[] = {
      {"column falls", {".", "A", ".", "B"}, {"A", "B", ".", "."}},
      {"fixed floor holds", {".", "#", "A"}, {".", "#", "A"}},
      {"gap across the centre closes from both sides", {"aaaaa....bbbbbbb"}, {"...aaaaabbbbbbb."}},
      {"gap left of the centre closes from the left", {"aa..bbbbbbbbbbbb"}, {"..aabbbbbbbbbbbb"}},
      {"edges and fixed cells are no gaps",
       {"..a#..b.........", "................"},
       {"..a#..b.........", "................"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.after, Settled(Field(c.before))) << c.name;
}

TEST(CollapseRulesTest, OneSlideStepMovesTheRightPartFirst) {
  // The row has 16 columns with a gap at 5 to 8. The right part moves one column left, to 8, and
  // the left part three columns right, to end at 7, so they meet at the middle.
  CollapseField field = Field({"aaaaa....bbbbbbb"});
  CollapsePuzzleEngine::Moves moves;
  ASSERT_TRUE(CollapsePuzzleEngine::ProcessSlide(field, moves));
  EXPECT_EQ(std::vector<std::string>{"...aaaaabbbbbbb."}, Rows(field));
  // The block next to the gap goes first, from column 9 to 8, which frees the cell for the one
  // behind it.
  EXPECT_EQ(Point(9, 0), moves.front().first);
  EXPECT_EQ(Point(8, 0), moves.front().second);
  // One move is recorded for each block, however far it goes: the left blocks travel three columns
  // and still count once each.
  EXPECT_EQ(7u + 5u, moves.size());
}

TEST(CollapseRulesTest, AFixedCellShortensASlide) {
  CollapseField field = Field({"a....#"});
  CollapsePuzzleEngine::Moves moves;
  CollapsePuzzleEngine::Points blob;
  // Collects the group at column 0, here the single block that is to be slid.
  CollapsePuzzleEngine::FindNeighbors(field, Point(0, 0), blob, true);
  // Four to the right, but a fixed cell five columns away stops at four...
  ASSERT_TRUE(CollapsePuzzleEngine::SlideCells(field, blob, 4, moves));
  EXPECT_EQ(std::vector<std::string>{"....a#"}, Rows(field));
  // ...and two columns away it cuts a slide of 4 to 1.
  field = Field({"a.#..."});
  // The group found earlier can be used again because the block stands at column 0 in this field
  // too. The wall at column 2 leaves one free column.
  CollapsePuzzleEngine::SlideCells(field, blob, 4, moves);
  EXPECT_EQ(std::vector<std::string>{".a#..."}, Rows(field));
}

// Row1 is the bottom row. Row3 names two of the four cells, and the rest are filled up as empty.
// The Comment element must not be taken for a level, so the configuration count stays 1.
const char* const c_Config =
    "<CollapsePuzzle><FieldSize>4, 3</FieldSize><MinNeighbors>%MIN%</MinNeighbors><Levels>"
    "<Level1><Row1>a,a,b,b</Row1><Row2>b,b,a,a</Row2><Row3>a, b</Row3></Level1>"
    "<Comment/></Levels></CollapsePuzzle>";

// Puts the given text in place of the five characters of the marker; it need not be a number.
std::string ConfigWith(const std::string& min) {
  std::string text = c_Config;
  text.replace(text.find("%MIN%"), 5, min);
  return text;
}

TEST(CollapseEngineTest, LevelsRowsAndMinimumGroupSize) {
  // Values below 2 and text that is no number end up as 2, the smallest group that can be removed.
  for (const char* min : {"0", "1", "2", "junk"}) {
    CollapsePuzzleEngine engine;
    engine.LoadConfiguration(*Config(ConfigWith(min)));
    EXPECT_EQ(2, engine.GetMinNeighbors()) << min;
    EXPECT_EQ(1, engine.GetConfigurationCount());
    EXPECT_EQ((std::vector<std::string>{"aabb", "bbaa", "ab.."}), Rows(engine.GetGameField()));
    // A single block is never removed and leaves no history.
    EXPECT_FALSE(engine.Click(Point(0, 2)));
    EXPECT_FALSE(engine.CanUndo());
  }
}

TEST(CollapseEngineTest, ConfigurationErrorsNameTheirKey) {
  struct Case {
    // The cases are: no levels, an element that is not named as a level, no level list, a width of
    // zero, one row for a field two high, and a level without a single block.
    const char* xml;
  } cases[] = {
      {"<C><Levels/></C>"},
      {"<C><Levels><Other><Row1>a</Row1></Other></Levels></C>"},
      {"<C/>"},
      {"<C><FieldSize>0, 4</FieldSize><Levels><Level><Row1>a</Row1></Level></Levels></C>"},
      {"<C><FieldSize>2, 2</FieldSize><Levels><Level><Row1>a,a</Row1></Level></Levels></C>"},
      {"<C><FieldSize>2, 1</FieldSize><Levels><Level><Row1>fixed,empty</Row1></Level></Levels></C>"},
  };
  for (const Case& c : cases) {
    CollapsePuzzleEngine engine;
    EXPECT_THROW(engine.LoadConfiguration(*Config(c.xml)), tsr::Exception) << c.xml;
  }
  // That this throws is shown by the loop above; here the exact message is compared.
  try {
    CollapsePuzzleEngine engine;
    engine.LoadConfiguration(*Config(cases[0].xml));
  } catch (const tsr::Exception& e) {
    EXPECT_EQ(L"No levels specified for Collapse puzzle minigame.", e.GetText());
  }
}

TEST(CollapseEngineTest, UndoRestartAndSolving) {
  CollapsePuzzleEngine engine;
  engine.LoadConfiguration(*Config(ConfigWith("2")));
  // A copy, since the engine's own field changes with the clicks that follow.
  const CollapseField start = engine.GetGameField();
  CollapsePuzzleEngine::Moves moves;
  // The next click is aimed at fixed cells, so the board must have come to rest first.
  auto settle = [&] {
    while (engine.Process(moves) != 0) {
    }
  };
  // Removes the two a at the bottom left. After the fall the bottom row is "bbbb" with "abaa"
  // above it.
  ASSERT_TRUE(engine.Click(Point(0, 0)));
  settle();
  // Takes the five joined b, four in the bottom row and one above, which leaves three a of the ten
  // blocks.
  ASSERT_TRUE(engine.Click(Point(2, 0)));
  settle();
  ASSERT_TRUE(engine.HasMoreMoves());
  ASSERT_EQ(2u, engine.GetState().history.size());
  // Find any removable group for the third click.
  bool clicked = false;
  // The search saves working out where the remaining blocks have settled: a click on an empty cell
  // or a single block returns false and changes nothing.
  for (int y = 0; y < 3 && !clicked; ++y)
    for (int x = 0; x < 4 && !clicked; ++x)
      clicked = engine.Click(Point(x, y));
  ASSERT_TRUE(clicked);
  // The third click has not been settled, so the first undo starts from a board whose blocks may
  // still be due to move.
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(engine.Undo());
  EXPECT_EQ(Rows(start), Rows(engine.GetGameField()));
  // With the history used up, undo reports false and leaves the starting board as it is.
  EXPECT_FALSE(engine.Undo());
  EXPECT_EQ(Rows(start), Rows(engine.GetGameField()));

  ASSERT_TRUE(engine.Click(Point(0, 0)));
  // A restart goes back to the starting board and drops the history, so it cannot itself be
  // undone.
  engine.RestartGame();
  EXPECT_FALSE(engine.CanUndo());
  EXPECT_EQ(Rows(start), Rows(engine.GetGameField()));

  EXPECT_FALSE(engine.IsSolved());
  engine.SetSolved();
  EXPECT_TRUE(engine.IsSolved());
  // Skipping the game also ends undo, and the saved state shrinks to two elements.
  EXPECT_FALSE(engine.CanUndo());
  EXPECT_EQ(2u, ChildNames(*Saved(engine.GetGameState())).size());
}

TEST(CollapseEngineTest, HintsSolveWithoutTouchingTheGame) {
  CollapsePuzzleEngine engine;
  engine.LoadConfiguration(*Config(ConfigWith("2")));
  ASSERT_TRUE(engine.Click(Point(0, 0)));
  CollapsePuzzleEngine::Moves moves;
  while (engine.Process(moves) != 0) {
  }
  // Field and history are remembered because the search for a hint has to try clicks, and none of
  // them may show up in the real game.
  const CollapseField before = engine.GetGameField();
  const size_t history = engine.GetState().history.size();

  CollapsePuzzleEngine::Points path;
  ASSERT_TRUE(engine.GetHelp(path));
  EXPECT_EQ(Rows(before), Rows(engine.GetGameField()));
  EXPECT_EQ(history, engine.GetState().history.size());
  EXPECT_FALSE(engine.IsSolved());

  // Playing the path clears the board.
  for (const Point& p : path) {
    // The points of the path refer to a board at rest, so what the previous click set in motion
    // must be finished first.
    while (engine.Process(moves) != 0) {
    }
    ASSERT_TRUE(engine.Click(p));
  }
  EXPECT_TRUE(engine.IsSolved());

  // No blocks, or no way to clear them: no hint.
  EXPECT_FALSE(engine.GetHelp(path));
  CollapsePuzzleEngine stuck;
  // Three single blocks in a row: no two equal ones touch, so there is neither a move nor a hint,
  // and the path must come back empty.
  stuck.LoadConfiguration(*Config("<C><FieldSize>3, 1</FieldSize><Levels><Level><Row1>a,b,a</Row1></Level>"
                                  "</Levels></C>"));
  EXPECT_FALSE(stuck.GetHelp(path));
  EXPECT_TRUE(path.empty());
  EXPECT_FALSE(stuck.HasMoreMoves());
}

TEST(CollapseEngineTest, SavedGamesRoundTripAndStaleOnesAreReplaced) {
  tsr::GameRandom::Seed(1);
  CollapsePuzzleEngine engine;
  engine.LoadConfiguration(*Config(ConfigWith("2")));
  // The board is saved straight after the click, before anything has fallen, so the round trip
  // also covers a board with open gaps.
  ASSERT_TRUE(engine.Click(Point(0, 0)));
  tsr::RefCounterPtr<DelveCore::CollapseState> copy = new DelveCore::CollapseState;
  RoundTrip(engine.GetGameState(), *copy);
  EXPECT_EQ(Rows(engine.GetGameField()), Rows(copy->field));
  EXPECT_EQ(1u, copy->history.size());

  CollapsePuzzleEngine next;
  next.LoadConfiguration(*Config(ConfigWith("2")));
  next.SetGameState(*copy);
  // The engine goes on playing in the very object it was given, not in a copy of it.
  EXPECT_EQ(&next.GetGameState(), copy.Get());
  EXPECT_EQ(Rows(engine.GetGameField()), Rows(next.GetGameField()));
  // The history came along with the saved game, so the click made before saving can still be
  // undone.
  EXPECT_TRUE(next.Undo());
}

} // namespace
