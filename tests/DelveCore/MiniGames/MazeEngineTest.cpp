/*
 * Checks the maze engine's walking, dragging, solving and state handling on a tiny hand-made maze,
 * then how it reports bad configurations. The mask that answers which pixels are free is shared
 * between the test and the engine, so a pixel blocked in the middle of a test counts from the next
 * move on. Moves, restored states and solving are all read back through one current position,
 * which marks the player's centre rather than its top-left corner.
 */
#include "DelveCore/MiniGames/MiniGameTestSupport.h"

#include <DelveCore/MiniGames/Maze/MazePuzzleEngine.h>

#include <Tessera/Imaging/Image.h>
#include <Tessera/Nucleus/Exception.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace minitest;
using DelveCore::MazePuzzleEngine;
using PointF = tsr::PointT<float>;

// Free pixels in a 20 x 10 area, with some blocked.
class GridMask : public DelveCore::MazeMask {
public:
  std::vector<tsr::PointT<int>> blocked;
  bool HitTest(const PointF& p) const override { return HitTestExact(p); }
  bool HitTestExact(const PointF& p) const override {
    // Floor rather than a plain cast: a cast would turn -0.5 into 0 and let a point left of or
    // above the area count as free.
    const tsr::PointT<int> q(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
    if (q.x < 0 || q.y < 0 || q.x >= 20 || q.y >= 10)
      return false;
    return std::find(blocked.begin(), blocked.end(), q) == blocked.end();
  }
};

// A 3 x 3 player, opaque black: its centre is (1, 1).
class MazeEngineTest : public ::testing::Test {
protected:
  void SetUp() override {
    grid = new GridMask;
    DelveCore::MazeArea area;
    area.mask = grid;
    area.start = tsr::RectT<float>(2, 2, 6, 8);
    area.finish = tsr::RectT<float>(16, 0, 20, 10);
    engine = std::make_unique<MazePuzzleEngine>(area);
    player = new tsr::Image(3, 3, tsr::e_PixelType_RGBA8);
    player->FillWithZeroes();
    // Sets the alpha byte of each pixel, row by row: i = 5 gives x = 2, y = 1.
    for (int i = 0; i < 9; ++i)
      player->GetPixels(tsr::PointT<int>(i % 3, i / 3))[3] = 255;
    click = new DelveCore::PieceMask(*player, false);
    engine->SetPlayer(L"gfx/player", *player, *click);
  }
  tsr::RefCounterPtr<GridMask> grid;
  std::unique_ptr<MazePuzzleEngine> engine;
  tsr::RefCounterPtr<tsr::Image> player;
  tsr::RefCounterPtr<DelveCore::PieceMask> click;
};

TEST_F(MazeEngineTest, WalksStopAtBlockedPixelsAndEndOnTheTarget) {
  // The centre of the start rectangle, (2 + 6) / 2 and (2 + 8) / 2. Taking off the mask centre (1,
  // 1) gives the drawing position (3, 4).
  EXPECT_EQ(PointF(4, 5), engine->GetPosition());
  EXPECT_EQ(PointF(1, 1), engine->GetMaskCentre());
  EXPECT_EQ(PointF(3, 4), engine->GetPlayerPos());
  grid->blocked.push_back(tsr::PointT<int>(10, 5));
  // The target is free but the straight path crosses (10, 5).
  EXPECT_FALSE(engine->MoveTo(PointF(14, 5), true));
  // A refused walk leaves the player where it was, so the next one starts from (4, 5) again and
  // passes x = 10 at about y = 6.5, a row below the blocked pixel.
  EXPECT_EQ(PointF(4, 5), engine->GetPosition());
  // Around it, and a step shorter than one unit on both axes.
  EXPECT_TRUE(engine->MoveTo(PointF(14.25f, 7.5f), true));
  EXPECT_EQ(PointF(14.25f, 7.5f), engine->GetPosition());
  EXPECT_TRUE(engine->MoveTo(PointF(14.5f, 7.75f), true));
  EXPECT_EQ(PointF(14.5f, 7.75f), engine->GetPosition());
  // The body must fit at the target.
  EXPECT_FALSE(engine->MoveTo(PointF(19.5f, 7), true));
}

TEST_F(MazeEngineTest, DragsGrabThePlayerWhereItWasTouched) {
  EXPECT_FALSE(engine->StartMove(PointF(10, 5)));
  // The player covers 3 to 6 across and 4 to 7 down. Grabbed at (5, 5), it is held one unit right
  // of its centre, so dragging the pointer to (9, 6) puts the centre at (8, 6).
  EXPECT_TRUE(engine->StartMove(PointF(5, 5)));
  EXPECT_TRUE(engine->MoveTo(PointF(9, 6), false));
  EXPECT_EQ(PointF(8, 6), engine->GetPosition());
}

TEST_F(MazeEngineTest, TheFinishRectangleExcludesItsRightAndBottomEdges) {
  struct Case {
    PointF p;
    bool solved;
  } cases[] = {
      {{16, 0}, true}, {{20, 5}, false}, {{17, 10}, false}, {{15.99f, 5}, false}, {{19.9f, 9.9f}, true}};
  for (const Case& c : cases) {
    engine->RestartGame();
    engine->GetState().SetSolved(false);
    // Written straight into the state, so points the mask would refuse, such as (20, 5), can be
    // tried too.
    engine->GetState().currentPosition = c.p;
    EXPECT_EQ(c.solved, engine->IsSolved()) << c.p.x << "," << c.p.y;
    // Once solved, the player stays.
    if (c.solved) {
      // Nothing is blocked in this test and the target is free, so only the solved state can
      // refuse this walk.
      EXPECT_FALSE(engine->MoveTo(PointF(4, 5), true));
    }
  }
}

TEST_F(MazeEngineTest, StatesKeepTheirPositionOrTakeTheStart) {
  tsr::RefCounterPtr<DelveCore::MazeState> fresh = new DelveCore::MazeState;
  engine->SetGameState(*fresh);
  EXPECT_EQ(PointF(4, 5), fresh->currentPosition);

  tsr::RefCounterPtr<DelveCore::MazeState> stored = new DelveCore::MazeState;
  stored->Load(*loctest::ParseXml("<Maze><CurrentPosition>12.5, 3</CurrentPosition></Maze>"));
  engine->SetGameState(*stored);
  EXPECT_EQ(PointF(12.5f, 3), engine->GetPosition());
  engine->SetSolved();
  // Solving puts the player at the centre of the finish rectangle, and the change shows in the
  // very state object that was handed in.
  EXPECT_EQ(PointF(18, 5), stored->currentPosition);
  EXPECT_TRUE(stored->IsSolved());
}

} // namespace

namespace {

class MazeConfigurationTest : public loctest::DataFolderTest {};

TEST_F(MazeConfigurationTest, APlayerMaskThatCannotBeLoadedNamesItsKey) {
  DelveCore::MazePuzzleEngine engine{DelveCore::MazeArea()};
  // Caught by hand because the message has to name the faulty key, not just be thrown.
  try {
    engine.LoadConfiguration(*Config("<MazePuzzle><PlayerImageSource>gfx/player</PlayerImageSource>"
                                     "<PlayerMask>gfx/no-such-mask</PlayerMask></MazePuzzle>"));
    ADD_FAILURE() << "no exception";
  } catch (const tsr::Exception& e) {
    EXPECT_NE(std::wstring::npos, e.GetText().find(L"PlayerMask")) << e.GetText();
  }
  EXPECT_THROW(engine.LoadConfiguration(*Config("<MazePuzzle><PlayerMask>gfx/m</PlayerMask></MazePuzzle>")),
               tsr::Exception);
}

} // namespace
