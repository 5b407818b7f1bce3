// The maze solver's aim, from where the game puts the player after each of
// its clicks.
#include "DelveCore/Game/PuzzleSolvers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using puzzlesolvers::Action;
using puzzlesolvers::MazeSolver;
using puzzlesolvers::Point;
using puzzlesolvers::PointF;

// The workshop's view (the middle 800 columns of the location) drawn at its
// own size and in the larger of the game's windows, where a click's whole
// pixel lies behind no corner exactly: the player walks to the point the
// click lands on, and the next click aims at the next corner, four clicks
// in all.
TEST(MazeSolverTest, EachClickAimsAtTheNextCornerFromWhereTheLastOneLanded) {
  DelveCore::MazeArea area;
  area.start = tsr::RectT<float>(542, 105, 582, 145);
  area.finish = tsr::RectT<float>(542, 270, 582, 310);
  const std::vector<PointF> corners = MazeSolver::Corners(area);
  ASSERT_EQ(4u, corners.size());
  for (const tsr::RectT<float> window :
       {tsr::RectT<float>(0, 0, 800, 600), tsr::RectT<float>(0, 0, 1024, 768)}) {
    const tsr::CoordConv drawn(tsr::RectT<float>(112, 0, 912, 600), window);
    PointF at((area.start.left + area.start.right) / 2, (area.start.top + area.start.bottom) / 2);
    for (size_t i = 0; i < corners.size(); ++i) {
      const std::vector<Action> clicks = MazeSolver::Ahead(corners, at, drawn);
      ASSERT_EQ(corners.size() - i, clicks.size()) << "window " << window.right << ", corner " << i;
      EXPECT_EQ(puzzlesolvers::ToWindow(drawn, corners[i]), clicks.front().from);
      at = drawn.WindowToWorld(clicks.front().from);
    }
    EXPECT_TRUE(MazeSolver::Ahead(corners, at, drawn).empty()) << "window " << window.right;
  }
}

} // namespace
