// The pivot mechanism: configuration, new games, keys, turns and the
// stored state.
#include "DelveCore/MiniGames/MiniGameTestSupport.h"

#include <DelveCore/MiniGames/Pivot/PivotPuzzleEngine.h>

#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/GameRandom.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <set>

namespace {

using namespace minitest;
using DelveCore::PivotPuzzleEngine;
using DelveCore::PivotState;
using tsr::RefCounterPtr;

std::string Pivot(const std::string& keys) {
  return "<C>" + keys + "</C>";
}

std::unique_ptr<PivotPuzzleEngine> Configured(const std::string& keys) {
  auto engine = std::make_unique<PivotPuzzleEngine>();
  engine->LoadConfiguration(*Config(Pivot(keys)));
  return engine;
}

RefCounterPtr<PivotState> Stored(const std::string& keys, const std::string& positions) {
  RefCounterPtr<PivotState> state = new PivotState;
  state->Load(*loctest::ParseXml("<S><Solved>false</Solved><KeyStates>" + keys +
                                 "</KeyStates><DiskPositions>" + positions + "</DiskPositions></S>"));
  return state;
}

TEST(PivotEngineTest, ConfigurationsThatWouldDivideByNothingOrNeverEndAreRefused) {
  const std::string cases[] = {
      "<DiskPositionsCount>1</DiskPositionsCount>",
      "<DiskPositionsCount>0</DiskPositionsCount>",
      "<DiskPositionsCount>-4</DiskPositionsCount>",
      "<DiskCount>-1</DiskCount>",
      "<DiskCount>5</DiskCount>",
      "<DiskCount>3</DiskCount><KeyItems>a, b</KeyItems>",
  };
  for (const std::string& keys : cases) {
    PivotPuzzleEngine engine;
    EXPECT_THROW(engine.LoadConfiguration(*Config(Pivot(keys))), tsr::Exception) << keys;
  }
  const auto defaults = Configured("");
  EXPECT_EQ(4, defaults->GetDiskCount());
  EXPECT_EQ(4, defaults->GetDiskPositionsCount());
  EXPECT_EQ(
      (std::vector<std::wstring>{L"stonerelic", L"stonerelictwo", L"stonerelicthree", L"stonerelicone"}),
      defaults->GetKeyItems());
  EXPECT_EQ(3, defaults->GetKeyIndex(L"stonerelicone"));
  EXPECT_EQ(-1, defaults->GetKeyIndex(L"rope"));
  // A key item whose disk does not exist is no key.
  const auto two = Configured("<DiskCount>2</DiskCount><KeyItems>gear, cog, wheel</KeyItems>");
  EXPECT_EQ(1, two->GetKeyIndex(L"cog"));
  EXPECT_EQ(-1, two->GetKeyIndex(L"wheel"));
  EXPECT_EQ(-1, two->GetKeyIndex(L"stonerelic"));
}

TEST(PivotEngineTest, ANewGameNeverStartsADiskAtZero) {
  for (int positions : {2, 4, 7}) {
    std::set<int> seen;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      tsr::GameRandom::Seed(seed);
      const auto engine =
          Configured("<DiskPositionsCount>" + std::to_string(positions) + "</DiskPositionsCount>");
      EXPECT_FALSE(engine->IsSolved());
      EXPECT_FALSE(engine->AreAllKeysActive());
      for (int d = 0; d < engine->GetDiskCount(); ++d) {
        EXPECT_FALSE(engine->IsKeyActive(d));
        seen.insert(engine->GetDiskPosition(d));
      }
    }
    EXPECT_EQ(0u, seen.count(0)) << positions;
    EXPECT_GE(*seen.begin(), 1);
    EXPECT_LE(*seen.rbegin(), positions - 1);
    if (positions == 4) {
      EXPECT_EQ((std::set<int>{1, 2}), seen);
    }
  }
}

TEST(PivotEngineTest, KeysTurnOnlyWhenAllAreInAndTheDisksWrap) {
  const auto engine = Configured("<DiskCount>2</DiskCount><DiskPositionsCount>3</DiskPositionsCount>");
  PivotState& state = engine->GetState();
  state.diskPositions = {2, 1};
  EXPECT_FALSE(engine->RotateKey(0));
  engine->ActivateKey(0);
  engine->ActivateKey(7);
  engine->ActivateKey(-1);
  EXPECT_FALSE(engine->RotateKey(0));
  EXPECT_EQ((std::vector<int>{2, 1}), state.diskPositions);
  engine->ActivateKey(1);
  EXPECT_TRUE(engine->AreAllKeysActive());
  EXPECT_FALSE(engine->RotateKey(2));
  EXPECT_FALSE(engine->RotateKey(-1));
  EXPECT_EQ(-1, engine->GetDiskPosition(2));
  EXPECT_FALSE(engine->IsKeyActive(2));
  ASSERT_TRUE(engine->RotateKey(0));
  EXPECT_EQ(0, engine->GetDiskPosition(0));
  EXPECT_FALSE(engine->IsSolved());
  ASSERT_TRUE(engine->RotateKey(1));
  ASSERT_TRUE(engine->RotateKey(1));
  EXPECT_TRUE(engine->IsSolved());
  // Solved by the arrangement: stored as solved, without the keys.
  const RefCounterPtr<tsr::XmlNode> saved = Saved(state);
  EXPECT_EQ((std::vector<std::wstring>{L"SkipProgress", L"Solved"}), ChildNames(*saved));
  EXPECT_EQ(L"true", saved->GetString(L"Solved", L""));
}

TEST(PivotEngineTest, SkipAndRestart) {
  const auto engine = Configured("");
  engine->SetSolved();
  EXPECT_TRUE(engine->IsSolved());
  EXPECT_TRUE(engine->AreAllKeysActive());
  EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), engine->GetState().diskPositions);
  engine->StartNewGame();
  EXPECT_FALSE(engine->IsSolved());
  EXPECT_FALSE(engine->IsKeyActive(0));
  engine->ActivateKey(0);
  engine->RestartGame();
  EXPECT_FALSE(engine->IsKeyActive(0));
  EXPECT_NE(0, engine->GetDiskPosition(0));
}

TEST(PivotEngineTest, StoredStateRoundTripsAndIsAdoptedAsItIs) {
  const auto engine = Configured("");
  PivotState& state = engine->GetState();
  state.keyStates = {true, false, true, false};
  state.diskPositions = {3, 1, 0, 2};
  const RefCounterPtr<tsr::XmlNode> saved = Saved(state);
  EXPECT_EQ(L"true,false,true,false", saved->GetString(L"KeyStates", L""));
  EXPECT_EQ(L"3,1,0,2", saved->GetString(L"DiskPositions", L""));

  RefCounterPtr<PivotState> loaded = Stored(" true , False,1 ,no", "3, 1,0 ,2");
  EXPECT_EQ((std::vector<bool>{true, false, true, false}), loaded->keyStates);
  const auto other = Configured("");
  other->SetGameState(*loaded);
  EXPECT_EQ(&other->GetGameState(), loaded.Get());
  EXPECT_EQ((std::vector<int>{3, 1, 0, 2}), loaded->diskPositions);
  EXPECT_EQ((std::vector<bool>{true, false, true, false}), loaded->keyStates);

  // A fresh state gets a new game.
  RefCounterPtr<PivotState> fresh = new PivotState;
  other->SetGameState(*fresh);
  EXPECT_EQ(4u, fresh->diskPositions.size());
  EXPECT_EQ(std::vector<bool>(4, false), fresh->keyStates);
}

class PivotTamperedStateTest : public loctest::DataFolderTest {};

TEST_F(PivotTamperedStateTest, DamagedOrMisfittingStatesGiveANewGameThatKeepsTheInsertedKeys) {
  const std::pair<std::string, std::string> cases[] = {
      {"true,true,true", "1,2,3,1"},       // lengths differ
      {"true,true,true,true", "1,x,3,1"},  // not a number
      {"true,true", "1,2"},                // another disk count
      {"true,true,true,true", "1,2,4,1"},  // outside the disk
      {"true,true,true,true", "1,-1,3,1"}, // outside the disk
      {"true,true,true,true", "0,0,0,0"},  // solved, but stored unsolved
  };
  for (const auto& c : cases) {
    tsr::GameRandom::Seed(3);
    RefCounterPtr<PivotState> state;
    ASSERT_NO_THROW(state = Stored(c.first, c.second)) << c.second;
    EXPECT_FALSE(state->IsSolved()) << c.second;
    const auto engine = Configured("");
    engine->SetGameState(*state);
    EXPECT_EQ(&engine->GetGameState(), state.Get());
    EXPECT_EQ(4u, state->diskPositions.size()) << c.second;
    // The keys stored as inserted stay in: they have left the inventory.
    std::vector<bool> kept(4, false);
    const size_t inserted = static_cast<size_t>(std::count(c.first.begin(), c.first.end(), ',')) + 1;
    for (size_t i = 0; i < inserted && i < kept.size(); ++i)
      kept[i] = true;
    EXPECT_EQ(kept, state->keyStates) << c.second;
    for (int p : state->diskPositions)
      EXPECT_TRUE(p == 1 || p == 2) << c.second;
    EXPECT_FALSE(engine->IsSolved());
  }
  const std::string log = Log();
  size_t found = 0;
  for (size_t at = log.find("Pivot puzzle state discarded"); at != std::string::npos;
       at = log.find("Pivot puzzle state discarded", at + 1))
    ++found;
  EXPECT_EQ(std::size(cases), found) << log;
}

} // namespace
