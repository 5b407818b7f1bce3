// The Maze screen over the demo data and a maze of free rectangles, on the
// fake renderer with the fixed-step clock.
#include "DelveCore/MiniGames/PuzzleScreenSupport.h"

#include <DelveCore/MiniGames/Maze/MazePuzzleScreen.h>

#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Graphics/Sprite.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using tsr::RefCounterPtr;
using Point = tsr::PointT<int>;
using PointF = tsr::PointT<float>;

// Free: a corridor from (100, 100) to (500, 140) and down to (500, 400).
class Corridors : public DelveCore::MazeMask {
public:
  bool HitTest(const PointF& p) const override { return HitTestExact(p); }
  bool HitTestExact(const PointF& p) const override {
    return (p.x >= 100 && p.x < 500 && p.y >= 100 && p.y < 140) ||
           (p.x >= 460 && p.x < 500 && p.y >= 100 && p.y < 400);
  }
};

class MazeScreenTest
    : public minitest::PuzzleScreenFixture<DelveCore::MazePuzzleScreen, DelveCore::MazeState> {
protected:
  void SetUp() override {
    PuzzleScreenFixture::SetUp();
    DelveCore::MazeArea area;
    area.mask = new Corridors;
    area.start = tsr::RectT<float>(100, 100, 140, 140);
    area.finish = tsr::RectT<float>(460, 360, 500, 400);
    Show(new DelveCore::MazePuzzleScreen(area, *manager, L"project/Screens/MiniGames/MazePuzzle",
                                         tsr::ProgressInfo::NoProgress()),
         new DelveCore::MazeState);
  }
  Point WindowPoint(const PointF& world) const {
    const PointF p = puzzle->GetCoordConv().WorldToWindowFloat(world);
    return Point(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  void ClickAt(const PointF& world) {
    minitest::LeftClick(*window, WindowPoint(world));
    Frame();
  }
};

TEST_F(MazeScreenTest, WalkedAndDraggedToTheFinishTheStoredStateHoldsSolved) {
  EXPECT_EQ(PointF(120, 120), state->currentPosition);
  EXPECT_EQ(puzzle->GetMazeEngine().GetPlayerPos(),
            puzzle->GetPlayerImage().GetSprite()->Placement().GetTranslation());
  // A walk across the wall stays put; along the corridor it arrives.
  ClickAt(PointF(480, 300));
  EXPECT_EQ(PointF(120, 120), state->currentPosition);
  ClickAt(PointF(480, 120));
  EXPECT_NEAR(480.0f, state->currentPosition.x, 0.01f);
  EXPECT_NEAR(120.0f, state->currentPosition.y, 0.01f);
  EXPECT_FALSE(puzzle->IsSolved());

  // Picked up by a click on the player, carried and dropped by the next one.
  ClickAt(PointF(480, 120));
  EXPECT_TRUE(puzzle->IsDragging());
  for (int y = 130; y <= 380; y += 10) {
    window->GetMouseInput().FireMouseMove(WindowPoint(PointF(480, static_cast<float>(y))));
    Frame();
  }
  window->GetMouseInput().FireMouseButtonDown(tsr::e_MouseButton_Left);
  window->GetMouseInput().FireMouseButtonUp(tsr::e_MouseButton_Left);
  Frame();
  EXPECT_FALSE(puzzle->IsDragging());
  EXPECT_TRUE(puzzle->IsSolved());
  EXPECT_EQ(L"true", minitest::Saved(*state)->GetString(L"Solved", L""));
  // Solved: nothing moves the player any more.
  const PointF at = state->currentPosition;
  ClickAt(PointF(480, 120));
  EXPECT_EQ(at, state->currentPosition);
}

TEST_F(MazeScreenTest, AStoredPositionIsRestored) {
  RefCounterPtr<DelveCore::MazeState> stored = new DelveCore::MazeState;
  stored->Load(*loctest::ParseXml("<Maze><CurrentPosition>300, 120</CurrentPosition></Maze>"));
  puzzle->SetGameState(*stored);
  Frame();
  EXPECT_EQ(PointF(300, 120), puzzle->GetMazeEngine().GetPosition());
  EXPECT_EQ(puzzle->GetMazeEngine().GetPlayerPos(),
            puzzle->GetPlayerImage().GetSprite()->Placement().GetTranslation());
}

} // namespace
