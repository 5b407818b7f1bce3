/*
 * Exercises the pipe puzzle's engine and saved state without a screen, on levels written as short
 * texts. A cell is a kind with optional letters for its open sides; small helpers wrap rows of
 * cells into a configuration, and an engine must load one before anything else is asked of it.
 * Loading leaves the pipes at random turns, so the tests either bring them back to the design
 * first or seed the random generator. From there they follow the water, the start and restart
 * rules, the rejected levels, and the way a stored game is taken over or replaced.
 */
#include "DelveCore/MiniGames/MiniGameTestSupport.h"

#include <DelveCore/MiniGames/Way/WayPuzzleEngine.h>

#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/GameRandom.h>

#include <gtest/gtest.h>

namespace {

using namespace minitest;
using DelveCore::WayPuzzleEngine;
using DelveCore::WayState;
using Point = tsr::PointT<int>;
using Connections = std::vector<DelveCore::e_WayConnection>;

const auto N = DelveCore::e_WayConnection_North;
const auto E = DelveCore::e_WayConnection_East;
const auto S = DelveCore::e_WayConnection_South;

// Rows are numbered from 1 in the text, so rows[0] becomes Row1. The spring origin is always
// written, because a level without one is refused; no rows at all gives an empty GameField.
std::string Level(const std::vector<std::string>& rows) {
  std::string xml = "<Level><SpringOrigin>0, 0</SpringOrigin><GameField>";
  for (size_t i = 0; i < rows.size(); ++i)
    xml += "<Row" + std::to_string(i + 1) + ">" + rows[i] + "</Row" + std::to_string(i + 1) + ">";
  return xml + "</GameField></Level>";
}

// The size is columns, then rows. Several levels are passed by joining their texts, and an empty
// string gives a configuration without levels.
std::string Configuration(const std::string& size, const std::string& levels) {
  return "<WayPuzzle><FieldSize>" + size + "</FieldSize><Levels>" + levels + "</Levels></WayPuzzle>";
}

// Every pipe back to its designed turn, without marking the state solved.
void Design(WayPuzzleEngine& engine) {
  // Completes the turn to a full circle: a pipe at 3 steps gets 1 more, and one already at 0 gets
  // 4, which changes nothing.
  for (const DelveCore::WayTile& pipe : engine.GetPipes())
    engine.Rotate(pipe.position, 4 - engine.GetRotationSteps(pipe.position));
}

// A spring, a shared T pipe and two plants; a pipe row reaching a third plant
// through the cell of another.
const std::string c_Shared = Level({"rose:E, pipe:ESW, tulip:W, empty", "empty, spring:N, empty, empty"});
// The rose is open to both sides and passes the water on to the tulip. The empty second row gives
// this level the same 4, 2 size as the other one, so both fit into one configuration.
const std::string c_Through = Level({"spring:E, pipe:EW, rose:EW, tulip:W", "empty, empty, empty, empty"});

TEST(WayEngineTest, CellLettersAndTurns) {
  WayPuzzleEngine engine;
  // The odd spellings in the second row are deliberate input. Its trailing comma leaves a blank
  // fifth cell.
  engine.LoadConfiguration(*Config(Configuration(
      "5, 2", Level({"spring:E, pipe:EW, rose:W, pipe:NE, pipe:EN", "pipe:nEx, rose, empty, pipe : N , "}))));
  EXPECT_EQ(Connections({N, E}), engine.GetTile(Point(3, 0)).connections);
  // The order of the letters does not matter: NE and EN give the same list, north first.
  EXPECT_EQ(engine.GetTile(Point(3, 0)).connections, engine.GetTile(Point(4, 0)).connections);
  // The lower-case n and the unknown x are ignored, which leaves east.
  EXPECT_EQ(Connections({E}), engine.GetTile(Point(0, 1)).connections);
  // Without letters a plant has no open side but is still a plant.
  EXPECT_EQ(Connections(), engine.GetTile(Point(1, 1)).connections);
  EXPECT_EQ(DelveCore::e_WayTile_Plant, engine.GetTile(Point(1, 1)).kind);
  // Spaces around the kind and the letters are dropped.
  EXPECT_EQ(Connections({N}), engine.GetTile(Point(3, 1)).connections);
  EXPECT_EQ(DelveCore::e_WayTile_None, engine.GetTile(Point(4, 1)).kind);
  // Two roses in the level, one entry in the list.
  EXPECT_EQ(std::vector<std::wstring>({L"rose"}), engine.GetPlantsTypes());

  // North-east turned once connects east and south; four clicks bring it back.
  Design(engine);
  const Point ne(3, 0);
  ASSERT_TRUE(engine.Click(ne));
  EXPECT_EQ(Connections({E, S}), engine.GetRotatedConnections(ne));
  // With the click above these make four quarter turns.
  for (int i = 0; i < 3; ++i)
    engine.Click(ne);
  EXPECT_EQ(Connections({N, E}), engine.GetRotatedConnections(ne));
  // Plants, springs, empty cells and cells outside turn nothing.
  for (const Point& cell : {Point(0, 0), Point(2, 0), Point(2, 1), Point(-1, 0), Point(5, 0), Point(0, 7)}) {
    EXPECT_FALSE(engine.Click(cell));
    // Asking for the turns of a cell outside the field must give 0, not read past the rows.
    EXPECT_EQ(0, engine.GetRotationSteps(cell));
  }
}

TEST(WayEngineTest, FlowThroughSharedPipesAndOtherPlants) {
  struct Case {
    std::string level;
    Point turned;
    // The quarter turns that cut off all plants. The shared ESW pipe needs two: after one it is
    // SWN and still joins the spring to the rose, after two it is WNE and has lost its south side.
    // The EW pipe needs one, which makes it run north to south.
    int clicks;
    // Compared as lists, so the order counts too; the wet cells are expected in the order the
    // water reaches them from the spring.
    std::vector<Point> watered, wet;
  } cases[] = {
      {c_Shared,
       Point(1, 0),
       2,
       {Point(0, 0), Point(2, 0)},
       {Point(1, 1), Point(1, 0), Point(0, 0), Point(2, 0)}},
      {c_Through,
       Point(1, 0),
       1,
       {Point(2, 0), Point(3, 0)},
       {Point(0, 0), Point(1, 0), Point(2, 0), Point(3, 0)}},
  };
  for (const Case& c : cases) {
    WayPuzzleEngine engine;
    engine.LoadConfiguration(*Config(Configuration("4, 2", c.level)));
    Design(engine);
    std::vector<Point> watered, wet;
    engine.GetStatus(watered, wet);
    EXPECT_EQ(c.watered, watered) << c.level;
    EXPECT_EQ(c.wet, wet) << c.level;
    EXPECT_TRUE(engine.IsSolved());
    EXPECT_TRUE(engine.GetGameState().IsSolved());
    // Clears the stored mark by hand, so the second half is not answered by the win of the first.
    engine.GetState().SetSolved(false);
    for (int i = 0; i < c.clicks; ++i)
      engine.Click(c.turned);
    // The vectors still hold the first result, so this also requires GetStatus to replace their
    // contents, not add to them.
    engine.GetStatus(watered, wet);
    EXPECT_TRUE(watered.empty()) << c.level;
    EXPECT_FALSE(engine.IsSolved());
  }
}

TEST(WayEngineTest, NeverStartsOrRestartsSolvedAndSkipRestoresTheDesign) {
  WayPuzzleEngine engine;
  const auto config = Config(Configuration("4, 2", c_Through + c_Shared));
  // Many seeds vary the random start, and the failing seed is printed so that the run can be
  // repeated.
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    tsr::GameRandom::Seed(seed);
    engine.LoadConfiguration(*config);
    EXPECT_FALSE(engine.IsSolved()) << seed;
    engine.RestartGame();
    EXPECT_FALSE(engine.IsSolved()) << seed;
  }
  engine.SetSolved();
  EXPECT_TRUE(engine.GetGameState().IsSolved());
  // Both levels are four cells wide, so the check holds whichever of them was picked.
  for (const auto& row : engine.GetState().gameField)
    EXPECT_EQ(std::vector<int>(4, 0), row);
}

TEST(WayEngineTest, LevelsThatCannotBePlayedAreRejected) {
  // What these have in common is that no start can be left for the player to solve. A pipe open on
  // all four sides, for example, looks the same after any turn, so a level resting on it would be
  // watered from the beginning.
  for (const std::string& level :
       {Level({"spring:E, pipe:EW, empty, empty"}),     // no plant
        Level({"spring:E, pipe:NESW, rose:W, pipe"}),   // no turn changes anything
        Level({"spring:E, rose:W, pipe:N, empty"}),     // watered whatever the turns
        Level({"spring:E, pipe:NESW, rose:W, pipe:N"}), // the same through a fixed pipe
        std::string("<Level><GameField><Row1>rose:E, pipe:EW</Row1></GameField></Level>"), // no spring origin
        Level({})}) {                                                                      // no rows
    WayPuzzleEngine engine;
    EXPECT_THROW(engine.LoadConfiguration(*Config(Configuration("4, 1", level))), tsr::Exception) << level;
  }
  WayPuzzleEngine engine;
  // Caught by hand because the message text is checked, which EXPECT_THROW cannot do.
  try {
    engine.LoadConfiguration(*Config(Configuration("4, 1", "")));
    GTEST_FAIL();
  } catch (const tsr::Exception& e) {
    EXPECT_EQ(L"No levels specified for Way puzzle minigame.", e.GetText());
  }
  // The level is one that plays well at 4, 2, so it is the width of zero that must be refused.
  EXPECT_THROW(engine.LoadConfiguration(*Config(Configuration("0, 3", c_Shared))), tsr::Exception);
}

// The data folder fixture is needed for Log(), where the warnings are counted.
class WayStateTest : public loctest::DataFolderTest {};

TEST_F(WayStateTest, SavedGameResumesTamperedOnesAreReplacedWithAWarning) {
  const auto config = Config(Configuration("4, 2", c_Shared + c_Through));
  tsr::GameRandom::Seed(9);
  WayPuzzleEngine first;
  first.LoadConfiguration(*config);
  // A stored game is taken unchanged; turns are read modulo 4.
  tsr::RefCounterPtr<WayState> stored = new WayState;
  RoundTrip(first.GetState(), *stored);
  EXPECT_EQ(std::vector<std::wstring>(
                {L"SkipProgress", L"Solved", L"SelectedConfiguration", L"GameFieldSize", L"GameField"}),
            ChildNames(*Saved(first.GetState())));
  {
    // Another seed gives the second engine its own start, so a match with the first game has to
    // come from the stored state.
    tsr::GameRandom::Seed(10);
    WayPuzzleEngine second;
    second.LoadConfiguration(*config);
    second.SetGameState(*stored);
    // Compared after SetGameState, because a refused state would have been refilled in place and
    // would differ here.
    EXPECT_EQ(first.GetState().gameField, stored->gameField);
    EXPECT_EQ(first.GetState().selectedConfiguration, stored->selectedConfiguration);
  }
  const std::string head = "<S><Solved>false</Solved><SkipProgress>0</SkipProgress>";
  const std::string size = "<GameFieldSize>4, 2</GameFieldSize>";
  // Takes each part as raw text so that a single one can be made wrong. With index 0, size 4, 2
  // and first row 0,1,0,0 it describes an acceptable game: the shared pipe turned once, the tulip
  // dry.
  auto state = [&](const std::string& index, const std::string& sz, const std::string& row1,
                   const std::string& row2) {
    return head + "<SelectedConfiguration>" + index + "</SelectedConfiguration>" + sz + "<GameField><Row1>" +
           row1 + "</Row1><Row2>" + row2 + "</Row2></GameField></S>";
  };
  {
    tsr::RefCounterPtr<WayState> modulo = new WayState;
    modulo->Load(*loctest::ParseXml(state("0", size, "0,5,0,0", "0,0,0,-8")));
    // 5 becomes 1 and -8 becomes 0, already in Load, as no engine is involved here.
    EXPECT_EQ(std::vector<int>({0, 1, 0, 0}), modulo->gameField[0]);
    EXPECT_EQ(std::vector<int>({0, 0, 0, 0}), modulo->gameField[1]);
  }
  const std::vector<std::string> tampered = {
      state("2", size, "0,1,0,0", "0,0,0,0"),                              // level index out of range
      state("-3", size, "0,1,0,0", "0,0,0,0"),                             // negative index
      state("x", size, "0,1,0,0", "0,0,0,0"),                              // not a number
      state("0", "<GameFieldSize>3, 2</GameFieldSize>", "0,1,0", "0,0,0"), // size of another field
      state("0", size, "0,1,0,0,0", "0,0,0,0"),                            // row too long
      state("0", size, "0,1,0,a", "0,0,0,0"),                              // not a number
      state("0", size, "1,1,0,0", "0,0,0,0"),                              // a plant turned
      state("0", size, "0,0,0,0", "0,0,0,0"),                              // every plant watered
      state("0", "<GameFieldSize>4, 1</GameFieldSize>", "0,1,0,0", "0"),   // one row short
  };
  for (const std::string& xml : tampered) {
    tsr::GameRandom::Seed(11);
    WayPuzzleEngine engine;
    engine.LoadConfiguration(*config);
    // Copied before the state is handed over, since this game, already dealt by the engine, is the
    // one the refused state must receive.
    const auto fresh = engine.GetState().gameField;
    tsr::RefCounterPtr<WayState> loaded = new WayState;
    ASSERT_NO_THROW(loaded->Load(*loctest::ParseXml(xml))) << xml;
    engine.SetGameState(*loaded);
    EXPECT_EQ(&engine.GetGameState(), loaded.Get());
    EXPECT_EQ(fresh, loaded->gameField) << xml;
    EXPECT_FALSE(engine.IsSolved()) << xml;
  }
  // A row with fewer values than the width names the row.
  tsr::RefCounterPtr<WayState> shortRow = new WayState;
  // Three values for a width of four. The next call leaves out the whole GameField. Neither state
  // reaches an engine, so they add nothing to the warnings counted below.
  minitest::ExpectDamagedLoad(*shortRow, state("0", size, "0,1,0", "0,0,0,0"));
  minitest::ExpectDamagedLoad(*shortRow,
                              head + "<SelectedConfiguration>0</SelectedConfiguration>" + size + "</S>");
  const std::string log = Log();
  size_t warnings = 0;
  for (size_t at = log.find("Saved Way puzzle state discarded"); at != std::string::npos;
       at = log.find("Saved Way puzzle state discarded", at + 1))
    ++warnings;
  EXPECT_EQ(tampered.size(), warnings) << log;
}

} // namespace
