#pragma once

#include <DelveCore/MiniGames/Jigsaw/JigsawConfiguration.h>
#include <DelveCore/MiniGames/Jigsaw/JigsawTileGroup.h>

#include <vector>

namespace DelveCore {

// The figure that a level's places make together, sampled on a raster, for
// a figure of shapes: any group whose shape, as turned, fills free room of
// the figure may lie there, whichever pieces it holds, as long as the loose
// groups can still fill the rest. Groups are laid on the grid that the
// places' edges lie on, the loose ones at quarter turns.
class JigsawFigure {
public:
  using PointF = tsr::PointT<float>;
  using RectF = tsr::RectT<float>;

  // Lays tried while looking for a way to fill the rest; past it the rest
  // counts as fillable.
  static constexpr int c_MaxSearchSteps = 20000;

  JigsawFigure(const JigsawConfiguration& level, const RectF& targetArea);

  // Where group `index` locks: its turned box's top-left moved onto the grid
  // point nearest to it, closer than the distance, where its shape lies in
  // free room of the figure beside the fixed groups and the loose groups can
  // still fill what is left. Gives the move; false when there is none.
  bool FindLock(const std::vector<JigsawTileGroup>& field, const std::vector<char>& fixed, int index,
                float distance, PointF& move) const;

private:
  // A group's shape at a turn, in cells from its turned box's top-left.
  struct Shape {
    int width = 0;
    int height = 0;
    // Per cell: 0 outside, 1 on the shape's edge, 2 inside.
    std::vector<char> cells;
  };
  struct Room {
    // Cells held by the inside of a laid shape; cells any laid shape touches.
    std::vector<char> taken;
    std::vector<char> covered;
  };

  Shape ShapeOf(const JigsawTileGroup& group, int turn) const;
  // The turned box of the group's rect at the turn, from its rect's top-left.
  RectF TurnedBox(const JigsawTileGroup& group, int turn) const;
  bool Fits(const Room& room, const Shape& shape, int x, int y) const;
  void Lay(Room& room, const Shape& shape, int x, int y) const;
  // A loose group's shapes at the quarter turns 0, 2, 4 and 6.
  using Shapes = std::vector<Shape>;
  // Whether the groups can fill every open cell, each laid once.
  bool CanFill(const Room& room, const std::vector<const Shapes*>& groups, int& steps) const;
  // The first cell well away from any laid shape and the figure's edge; false when none is left.
  bool FindOpenCell(const Room& room, int& x, int& y) const;
  bool IsFigure(int x, int y) const;

  const JigsawConfiguration& m_level;
  PointF m_origin;
  // World units per cell, and cells per grid step.
  float m_cell = 2.0f;
  int m_grid = 1;
  int m_width = 0;
  int m_height = 0;
  std::vector<char> m_figure;
};

} // namespace DelveCore
