// The activator lock: configuration, generated locks, scrambling, turns and
// the stored state.
#include "DelveCore/MiniGames/MiniGameTestSupport.h"

#include <DelveCore/MiniGames/InfluenceActivator/InfluenceActivatorPuzzleEngine.h>

#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/GameRandom.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using namespace minitest;
using DelveCore::InfluenceActivatorPuzzleEngine;
using DelveCore::InfluenceActivatorState;
using tsr::RefCounterPtr;

// Builds activator locks from settings written as XML strings, loads them into engines and checks
// the connections, the piston states, the inserted flags and the saved form. The helpers assemble
// either settings for a generated lock or a predefined level, so a test names just the parts it is
// about. Generated locks draw from the global GameRandom, so tests that need a repeatable lock
// seed it before LoadConfiguration. Saved states go through Load on a state object first and then
// through SetGameState, where the engine either keeps the stored lock or puts its own in its
// place.
const auto Open = DelveCore::e_PistonState_Open;
const auto Closed = DelveCore::e_PistonState_Closed;

std::string Lock(const std::string& keys) {
  return "<C>" + keys + "</C>";
}

// A predefined level of three pistons.
std::string Level(const std::string& lists, const std::string& pistons, const std::string& count = "3",
                  const std::string& inserted = "true,true,true") {
  // The parts are joined unchecked, so a caller can pass a count, lists and states that disagree
  // with each other.
  return "<Level><PistonsCount>" + count + "</PistonsCount><ActivatorConnections>" + lists +
         "</ActivatorConnections><ActivatorsStates>" + inserted + "</ActivatorsStates><PistonStates>" +
         pistons + "</PistonStates></Level>";
}

// The outer count stays 3 whatever the level says; a level with its own count of 2 therefore
// disagrees with it.
std::string Predefined(const std::string& levels) {
  return Lock("<PistonsCount>3</PistonsCount><UsePredefinedLevels>true</UsePredefinedLevels><Levels>" +
              levels + "</Levels>");
}

// Any start state of this lock can be solved: piston 2 is flipped by activator 2 alone, which
// settles that turn; piston 0 then settles activator 0, and piston 1 settles activator 1.
const char* const c_ThreeLists =
    "<Activator0>0,1</Activator0><Activator1>1</Activator1><Activator2>2,0</Activator2>";

// Reads the pistons one by one instead of asking IsSolved, so the two can be checked against each
// other. An engine without pistons counts as not open, otherwise an empty lock would pass.
bool AllOpen(const InfluenceActivatorPuzzleEngine& engine) {
  for (int p = 0; p < engine.GetPistonCount(); ++p) {
    if (engine.GetPistonState(p) != Open)
      return false;
  }
  return engine.GetPistonCount() > 0;
}

TEST(InfluenceActivatorEngineTest, ConfigurationsThatCannotEndAreRefused) {
  // Activators 0 and 1 both flip pistons 0 and 1 together, so these two either stay equal or stay
  // different. They start as closed and open, so no series of turns opens both.
  const std::string unsolvable = Level("<Activator0>0,1</Activator0><Activator1>0,1</Activator1>"
                                       "<Activator2>2</Activator2>",
                                       "closed,open,open");
  // The first six are settings for generated locks: no count, counts of 0 and 7, 5 extra pistons
  // for a lock of 4, no shuffle steps, and a minimum of 5 steps over a maximum of 4. The
  // predefined levels fail on solvability, on a count of 2 with three lists, on piston 5 in a lock
  // of three, on a piston listed twice, on an empty list, on a missing list and on a level with
  // nothing but its count.
  const std::string cases[] = {
      Lock(""),
      Lock("<PistonsCount>0</PistonsCount>"),
      Lock("<PistonsCount>7</PistonsCount>"),
      Lock("<PistonsCount>4</PistonsCount><MaxExtraActivatorPistons>5</MaxExtraActivatorPistons>"),
      Lock("<PistonsCount>4</PistonsCount><MinShuffleSteps>0</MinShuffleSteps>"),
      Lock("<PistonsCount>4</PistonsCount><MinShuffleSteps>5</MinShuffleSteps><MaxShuffleSteps>4</"
           "MaxShuffleSteps>"),
      Predefined(unsolvable),
      Predefined(Level(c_ThreeLists, "open,closed", "2")),
      Predefined(Level("<Activator0>0</Activator0><Activator1>1,5</Activator1><Activator2>2</Activator2>",
                       "open,closed,open")),
      Predefined(Level("<Activator0>0</Activator0><Activator1>1,1</Activator1><Activator2>2</Activator2>",
                       "open,closed,open")),
      Predefined(Level("<Activator0>0</Activator0><Activator1></Activator1><Activator2>2</Activator2>",
                       "open,closed,open")),
      Predefined(Level("<Activator0>0</Activator0><Activator2>2</Activator2>", "open,closed,open")),
      Predefined("<Level><PistonsCount>3</PistonsCount></Level>"),
  };
  for (const std::string& xml : cases) {
    // A new engine for each case, so nothing of a refused configuration can reach the next one.
    InfluenceActivatorPuzzleEngine engine;
    EXPECT_THROW(engine.LoadConfiguration(*Config(xml)), tsr::Exception) << xml;
  }
  // Too many extra pistons at the low end is only lowered.
  InfluenceActivatorPuzzleEngine engine;
  // With 4 pistons an activator has at most 3 others to flip, so the minimum of 10 becomes 3. Each
  // list then holds its own piston and all 3 others, which makes 4 entries.
  engine.LoadConfiguration(*Config(Lock("<PistonsCount>4</PistonsCount><MinExtraActivatorPistons>10"
                                        "</MinExtraActivatorPistons>")));
  EXPECT_EQ(3, engine.GetMinExtraPistons());
  EXPECT_EQ(4, engine.GetMaxExtraPistons());
  for (const auto& list : engine.GetState().connections)
    EXPECT_EQ(4u, list.size());
}

TEST(InfluenceActivatorEngineTest, GeneratedLocksAreScrambledFairlyForManySeeds) {
  // The case of one piston and two steps is the awkward one: two turns of the same activator bring
  // the piston back to open, yet the lock must still come out unsolved.
  struct Case {
    int pistons, minExtra, maxExtra, minSteps, maxSteps;
  } cases[] = {{6, 1, 3, 3, 6}, {6, 0, 6, 1, 1}, {4, 2, 2, 5, 5}, {1, 0, 1, 2, 2}, {2, 0, 0, 7, 9}};
  for (const Case& c : cases) {
    const std::string xml =
        Lock("<PistonsCount>" + std::to_string(c.pistons) + "</PistonsCount><MinExtraActivatorPistons>" +
             std::to_string(c.minExtra) + "</MinExtraActivatorPistons><MaxExtraActivatorPistons>" +
             std::to_string(c.maxExtra) + "</MaxExtraActivatorPistons><MinShuffleSteps>" +
             std::to_string(c.minSteps) + "</MinShuffleSteps><MaxShuffleSteps>" + std::to_string(c.maxSteps) +
             "</MaxShuffleSteps>");
    for (uint32_t seed = 1; seed <= 200; ++seed) {
      // Seeding before the load ties the lock to the seed, so a seed named in a failure message
      // brings the same lock back.
      tsr::GameRandom::Seed(seed);
      InfluenceActivatorPuzzleEngine engine;
      engine.LoadConfiguration(*Config(xml));
      const InfluenceActivatorState& state = engine.GetState();
      ASSERT_EQ(c.pistons, engine.GetPistonCount());
      ASSERT_EQ(static_cast<size_t>(c.pistons), state.connections.size());
      for (int a = 0; a < c.pistons; ++a) {
        const std::vector<int>& list = state.connections[static_cast<size_t>(a)];
        // Must stop the test here, because front() on an empty list is undefined.
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(a, list.front()) << "an activator flips its own piston first";
        // A set drops repeats, so equal sizes mean that no piston is listed twice; a repeated
        // piston would flip back within one turn.
        EXPECT_EQ(list.size(), std::set<int>(list.begin(), list.end()).size());
        for (int p : list)
          EXPECT_TRUE(p >= 0 && p < c.pistons);
        const int extra = static_cast<int>(list.size()) - 1;
        EXPECT_GE(extra, std::min(c.minExtra, c.maxExtra));
        // The maximum itself is not reached unless both bounds are equal: bounds 1 and 3 allow 1
        // or 2 extra pistons, bounds 2 and 2 allow exactly 2.
        EXPECT_LE(extra, std::max(c.minExtra, c.maxExtra == c.minExtra ? c.minExtra : c.maxExtra - 1));
      }
      EXPECT_FALSE(engine.IsSolved()) << "seed " << seed;
      EXPECT_FALSE(state.IsSolved());
      EXPECT_TRUE(state.CheckLock().empty());
      for (int a = 0; a < c.pistons; ++a)
        EXPECT_FALSE(engine.IsActivatorInserted(a));
    }
  }
}

TEST(InfluenceActivatorEngineTest, EqualShuffleBoundsKeepExactlyThatManyTurns) {
  // Two pistons that each flip only their own, and no activator twice in a
  // row: two turns close both, whichever comes first.
  for (uint32_t seed = 1; seed <= 50; ++seed) {
    tsr::GameRandom::Seed(seed);
    InfluenceActivatorPuzzleEngine engine;
    engine.LoadConfiguration(*Config(Lock("<PistonsCount>2</PistonsCount><MaxExtraActivatorPistons>0"
                                          "</MaxExtraActivatorPistons><MinShuffleSteps>2</MinShuffleSteps>"
                                          "<MaxShuffleSteps>2</MaxShuffleSteps>")));
    // Both closed tells two turns from nearby counts: with alternating activators, one or three
    // turns leave a single piston closed, and four leave none.
    EXPECT_EQ(Closed, engine.GetPistonState(0)) << seed;
    EXPECT_EQ(Closed, engine.GetPistonState(1)) << seed;
  }
}

TEST(InfluenceActivatorEngineTest, TurnsNeedEveryActivatorAndFlipTheirPistons) {
  InfluenceActivatorPuzzleEngine engine;
  // The upper-case OPEN checks that the case of a state's name does not matter, and the inserted
  // list is one entry short on purpose.
  engine.LoadConfiguration(*Config(Predefined(Level(c_ThreeLists, "open,OPEN,closed", "3", "true,false"))));
  EXPECT_EQ(Open, engine.GetPistonState(0));
  EXPECT_EQ(Open, engine.GetPistonState(1));
  EXPECT_EQ(Closed, engine.GetPistonState(2));
  EXPECT_EQ(Closed, engine.GetPistonState(3)) << "out of range reads closed";
  EXPECT_TRUE(engine.IsActivatorInserted(0));
  EXPECT_FALSE(engine.IsActivatorInserted(1));
  EXPECT_FALSE(engine.IsActivatorInserted(2)) << "a missing entry is not inserted";

  // The 9 is a marker that is no piston of this lock; finding it unchanged shows that a refused
  // turn does not write to the list.
  std::vector<int> touched{9};
  EXPECT_FALSE(engine.ApplyActivator(2, &touched));
  EXPECT_EQ(std::vector<int>{9}, touched);
  engine.InsertActivator(1);
  engine.InsertActivator(2);
  // Activator 7 does not exist; inserting it must neither throw nor keep the lock from counting as
  // complete.
  engine.InsertActivator(7);
  ASSERT_TRUE(engine.AreAllActivatorsInserted());
  EXPECT_FALSE(engine.ApplyActivator(3, &touched));
  EXPECT_FALSE(engine.ApplyActivator(-1, &touched));

  // The pistons start as open, open, closed. Activator 2 flips 2 and 0 and gives closed, open,
  // open; activator 0 gives open, closed, open; activator 1 opens the last one. The touched list
  // is replaced, not extended, and keeps the order of the connections.
  ASSERT_TRUE(engine.ApplyActivator(2, &touched));
  EXPECT_EQ((std::vector<int>{2, 0}), touched);
  EXPECT_EQ(Closed, engine.GetPistonState(0));
  EXPECT_EQ(Open, engine.GetPistonState(2));
  EXPECT_FALSE(engine.IsSolved());
  ASSERT_TRUE(engine.ApplyActivator(0, &touched));
  ASSERT_TRUE(engine.ApplyActivator(1, &touched));
  EXPECT_TRUE(AllOpen(engine));
  EXPECT_TRUE(engine.IsSolved());
  EXPECT_EQ(L"true", Saved(engine.GetGameState())->GetString(L"Solved", L""));
}

TEST(InfluenceActivatorEngineTest, TheStateIsStoredAndResumedUnchanged) {
  tsr::GameRandom::Seed(3);
  InfluenceActivatorPuzzleEngine engine;
  engine.LoadConfiguration(*Config(Lock("<PistonsCount>5</PistonsCount><MinExtraActivatorPistons>1"
                                        "</MinExtraActivatorPistons>")));
  engine.InsertActivator(1);
  engine.InsertActivator(4);
  const RefCounterPtr<tsr::XmlNode> saved = Saved(engine.GetGameState());
  // Vectors are compared, so the order of the saved keys counts as well as their names.
  EXPECT_EQ((std::vector<std::wstring>{L"SkipProgress", L"Solved", L"PistonsCount", L"ActivatorConnections",
                                       L"ActivatorsStates", L"PistonStates"}),
            ChildNames(*saved));
  EXPECT_EQ(L"false,true,false,false,true", saved->GetString(L"ActivatorsStates", L""));

  RefCounterPtr<InfluenceActivatorState> loaded = new InfluenceActivatorState;
  loaded->Load(*saved);
  InfluenceActivatorPuzzleEngine other;
  // The second engine first makes a lock of its own. SetGameState has to leave the valid loaded
  // lock alone and not put that one in its place.
  other.LoadConfiguration(*Config(Lock("<PistonsCount>5</PistonsCount>")));
  other.SetGameState(*loaded);
  EXPECT_EQ(engine.GetState().connections, loaded->connections);
  EXPECT_EQ(engine.GetState().pistons, loaded->pistons);
  EXPECT_EQ(engine.GetState().inserted, loaded->inserted);

  // Solved: only the common keys are written.
  other.SetSolved();
  // The engine works on the very object passed to SetGameState, so solving through the engine
  // shows in what loaded saves.
  EXPECT_EQ((std::vector<std::wstring>{L"SkipProgress", L"Solved"}), ChildNames(*Saved(*loaded)));
  // Just activators 1 and 4 were in before; SetSolved puts in the rest.
  EXPECT_TRUE(other.AreAllActivatorsInserted());
}

class InfluenceActivatorTamperTest : public loctest::DataFolderTest {};

TEST_F(InfluenceActivatorTamperTest, TamperedStatesGiveANewLockAndAWarning) {
  const std::string head = "<S><Solved>false</Solved>";
  // In order: a count that is no number, a huge count, one piston state for two pistons, all
  // pistons open although Solved is false, a list entry that is no number, a negative piston, a
  // piston listed twice, and a lock whose pistons 0 and 1 differ but always flip together.
  const std::string states[] = {
      head + "<PistonsCount>x</PistonsCount></S>",
      head + "<PistonsCount>2000000000</PistonsCount></S>",
      head + "<PistonsCount>2</PistonsCount><ActivatorConnections><Activator0>0</Activator0>"
             "<Activator1>1</Activator1></ActivatorConnections><PistonStates>closed</PistonStates></S>",
      head + "<PistonsCount>3</PistonsCount><ActivatorConnections>" + c_ThreeLists +
          "</ActivatorConnections><PistonStates>open,open,open</PistonStates></S>",
      head + "<PistonsCount>3</PistonsCount><ActivatorConnections><Activator0>0</Activator0>"
             "<Activator1>1,x</Activator1><Activator2>2</Activator2></ActivatorConnections></S>",
      head + "<PistonsCount>3</PistonsCount><ActivatorConnections><Activator0>0</Activator0>"
             "<Activator1>1,-1</Activator1><Activator2>2</Activator2></ActivatorConnections></S>",
      head + "<PistonsCount>3</PistonsCount><ActivatorConnections><Activator0>0,0</Activator0>"
             "<Activator1>1</Activator1><Activator2>2</Activator2></ActivatorConnections></S>",
      head + "<PistonsCount>3</PistonsCount><ActivatorConnections><Activator0>0,1</Activator0>"
             "<Activator1>0,1</Activator1><Activator2>2</Activator2></ActivatorConnections>"
             "<PistonStates>closed,open,open</PistonStates></S>",
  };
  for (const std::string& xml : states) {
    tsr::GameRandom::Seed(11);
    InfluenceActivatorPuzzleEngine engine;
    engine.LoadConfiguration(*Config(Lock("<PistonsCount>3</PistonsCount>")));
    // Copies, taken before SetGameState changes the engine's state, so the lock made from the
    // settings can be compared with what the damaged state holds afterwards.
    const auto connections = engine.GetState().connections;
    const auto pistons = engine.GetState().pistons;
    RefCounterPtr<InfluenceActivatorState> state = new InfluenceActivatorState;
    // Load accepts the damaged values without throwing and without taking the state for solved;
    // the usable lock is checked after SetGameState.
    ASSERT_NO_THROW(state->Load(*loctest::ParseXml(xml))) << xml;
    EXPECT_FALSE(state->IsSolved()) << xml;
    engine.SetGameState(*state);
    // The engine adopts the object it was given and repairs it in place, so the caller's pointer
    // sees the new lock.
    EXPECT_EQ(&engine.GetGameState(), state.Get());
    EXPECT_EQ(connections, state->connections) << xml;
    EXPECT_EQ(pistons, state->pistons) << xml;
    EXPECT_TRUE(state->CheckLock().empty()) << xml;
  }
  const std::string log = Log();
  size_t warnings = 0;
  for (size_t at = log.find("puzzle state discarded"); at != std::string::npos;
       at = log.find("puzzle state discarded", at + 1))
    ++warnings;
  // One warning for each state, eight in all: none goes unreported and none is reported twice.
  EXPECT_EQ(std::size(states), warnings) << log;

  // Missing required lists damage the state, whose lock stays as it was.
  RefCounterPtr<InfluenceActivatorState> state = new InfluenceActivatorState;
  // A valid lock of one piston is loaded first. Both damaged loads name 2 pistons, so a count
  // still at 1 shows that nothing of them was taken over.
  state->Load(*loctest::ParseXml(head + "<PistonsCount>1</PistonsCount><ActivatorConnections>"
                                        "<Activator0>0</Activator0></ActivatorConnections></S>"));
  for (const std::string& xml : {head + "<PistonsCount>2</PistonsCount></S>",
                                 head + "<PistonsCount>2</PistonsCount><ActivatorConnections><Activator0>0"
                                        "</Activator0></ActivatorConnections></S>"}) {
    minitest::ExpectDamagedLoad(*state, xml);
    EXPECT_EQ(1, state->GetPistonCount());
  }
}

} // namespace
