#include "DelveCore/MiniGames/MiniGameTestSupport.h"

#include <DelveCore/MiniGames/MinigameLoaders.h>

#include <Tessera/Nucleus/Exception.h>

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

using tsr::RefCounterPtr;

TEST(MinigameLoaderTest, KeywordsCreateTheirKindsLoaderExactly) {
  struct Case {
    const wchar_t* keyword;
    const std::type_info* loader;
  } cases[] = {
      {L"Collapse", &typeid(DelveCore::CollapsePuzzleLoader)},
      {L"Maze", &typeid(DelveCore::MazePuzzleLoader)},
      {L"Labyrinth", &typeid(DelveCore::MazePuzzleLoader)},
      {L"SlidingPuzzle", &typeid(DelveCore::SlidingPuzzleLoader)},
      {L"Calculate", &typeid(DelveCore::CalculatePuzzleLoader)},
      {L"collapse", nullptr},
      {L"Collapse ", nullptr},
      {L"Sliding", nullptr},
      {L"", nullptr},
  };
  for (const Case& c : cases) {
    RefCounterPtr<DelveCore::MinigameLoader> loader;
    EXPECT_EQ(c.loader != nullptr, DelveCore::ScriptFunctionMinigame::CreateLoader(c.keyword, loader))
        << c.keyword;
    if (c.loader) {
      ASSERT_TRUE(loader);
      const auto& built = *loader;
      EXPECT_EQ(*c.loader, typeid(built)) << c.keyword;
      EXPECT_FALSE(loader->GetMinigameState().IsSolved());
    } else {
      EXPECT_FALSE(loader);
    }
  }
  // Two loaders never share a state: "Maze" and "Labyrinth" are kept apart.
  RefCounterPtr<DelveCore::MinigameLoader> maze, labyrinth;
  DelveCore::ScriptFunctionMinigame::CreateLoader(L"Maze", maze);
  DelveCore::ScriptFunctionMinigame::CreateLoader(L"Labyrinth", labyrinth);
  EXPECT_NE(&maze->GetMinigameState(), &labyrinth->GetMinigameState());
}

TEST(MinigameLoaderTest, LoadersLoadAndSaveTheirState) {
  RefCounterPtr<DelveCore::MinigameLoader> loader;
  ASSERT_TRUE(DelveCore::ScriptFunctionMinigame::CreateLoader(L"Maze", loader));
  loader->LoadGameState(*loctest::ParseXml("<Maze><SkipProgress>0.5</SkipProgress><Solved>false</"
                                           "Solved><CurrentPosition>3, 4</CurrentPosition></Maze>"));
  RefCounterPtr<tsr::XmlNode> saved;
  tsr::XmlFactory::CreateNewRoot(L"Maze", saved);
  loader->SaveGameState(*saved);
  EXPECT_EQ(L"3, 4", saved->GetString(L"CurrentPosition", L""));
  EXPECT_EQ(L"0.5", saved->GetString(L"SkipProgress", L""));
  // A missing kind key damages the state: the screen will start a new game.
  EXPECT_NO_THROW(loader->LoadGameState(*loctest::ParseXml("<Maze><Solved>false</Solved></Maze>")));
  EXPECT_FALSE(loader->GetMinigameState().damage.empty());
}

} // namespace
