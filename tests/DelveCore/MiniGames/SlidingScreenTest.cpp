// The Sliding screen over the demo data, on the fake renderer with the
// fixed-step clock: solved by mouse clicks found by a breadth-first search.
#include "DelveCore/MiniGames/PuzzleScreenSupport.h"
#include "DelveCore/MiniGames/SlidingSearch.h"

#include <DelveCore/MiniGames/Sliding/SlidingPuzzleScreen.h>

#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Nucleus/GameRandom.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using tsr::RefCounterPtr;
using Point = tsr::PointT<int>;
using minitest::TileNames;

// Tests act through the mouse and read the field from the state that the screen was given.
class SlidingScreenTest
    : public minitest::PuzzleScreenFixture<DelveCore::SlidingPuzzleScreen, DelveCore::SlidingState> {
protected:
  void SetUp() override {
    PuzzleScreenFixture::SetUp();
    // Seeded before the screen is built and shown, so the shuffle repeats from run to run. The
    // base set-up comes first because it makes the manager.
    tsr::GameRandom::Seed(3);
    Show(new DelveCore::SlidingPuzzleScreen(*manager, L"project/Screens/MiniGames/SlidingPuzzle",
                                            tsr::ProgressInfo::NoProgress()),
         new DelveCore::SlidingState);
  }
  // Sends only mouse events and runs no frame, so a slide it starts is still under way on return.
  void Click(const Point& cell) { minitest::LeftClick(*window, puzzle->GetCellWindowPoint(cell)); }
  TileNames Current() const {
    TileNames names;
    for (const auto& tile : state->gameField)
      names.push_back(tile.name);
    return names;
  }
};

TEST_F(SlidingScreenTest, SolvedByClicksTheStoredStateHoldsSolved) {
  ASSERT_FALSE(puzzle->IsSolved());
  const int columns = state->fieldSize.x;
  // A tile's home gives its index in the goal: with 3 columns, home (1, 2) is 1 + 3 * 2 = 7.
  TileNames goal(state->gameField.size());
  for (const auto& tile : state->gameField)
    goal[static_cast<size_t>(tile.home.x + columns * tile.home.y)] = tile.name;
  const std::vector<Point> clicks = minitest::SlidingClicks(Current(), goal, columns);
  ASSERT_FALSE(clicks.empty());
  for (const Point& cell : clicks) {
    Click(cell);
    EXPECT_TRUE(puzzle->IsSliding());
    // This holds for the last click too: the puzzle counts as solved only once the slide has
    // ended.
    EXPECT_FALSE(puzzle->IsSolved());
    // The cap of 120 frames turns a slide that never ends into a failed assertion instead of an
    // endless loop.
    for (int i = 0; i < 120 && puzzle->IsSliding(); ++i)
      Frame();
    ASSERT_FALSE(puzzle->IsSliding());
  }
  EXPECT_TRUE(puzzle->IsSolved());
  EXPECT_EQ(L"true", minitest::Saved(*state)->GetString(L"Solved", L""));
  // Solved: clicks no longer move anything.
  Click(Point(0, 0));
  EXPECT_FALSE(puzzle->IsSliding());
}

TEST_F(SlidingScreenTest, ClicksOutsideTheFieldMoveNothingAndASkipEndsASlide) {
  const TileNames before = Current();
  window->GetMouseInput().FireMouseMove(Point(2, 2));
  window->GetMouseInput().FireMouseButtonDown(tsr::e_MouseButton_Left);
  EXPECT_EQ(before, Current());
  EXPECT_FALSE(puzzle->IsSliding());
  // Any tile next to the empty cell starts a slide; a skip ends it.
  for (int i = 0; i < static_cast<int>(before.size()) && !puzzle->IsSliding(); ++i)
    Click(Point(i % state->fieldSize.x, i / state->fieldSize.x));
  ASSERT_TRUE(puzzle->IsSliding());
  // No frame runs before the checks, so the skip itself has to end the slide.
  puzzle->SetSolved();
  EXPECT_FALSE(puzzle->IsSliding());
  EXPECT_TRUE(puzzle->IsSolved());
  // The screen must still draw and calculate after a slide was cut short.
  Frame();
}

} // namespace
