/*
 * Answers whether a group may lock in a figure where any piece of the right shape may lie. The
 * constructor samples all the tiles' places into one raster and finds the grid their edges share.
 * FindLock then lays the fixed groups into a Room, tries the grid points around the moved group,
 * and asks CanFill whether the loose groups could still fill the remainder. The raster does not
 * change after construction and each query works on its own Room. The level is held by reference
 * and must outlive the object.
 */
#include <DelveCore/MiniGames/Jigsaw/JigsawFigure.h>

#include <DelveCore/MiniGames/Jigsaw/JigsawPuzzleEngine.h>

#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Nucleus/DebugLog.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace DelveCore {

namespace {

using PointF = tsr::PointT<float>;
using RectF = tsr::RectT<float>;

// The rect is relative to the target area's top-left, so it serves as the tile's place in the
// figure.
RectF LocalRect(const JigsawTileSample& sample) {
  return sample.image->GetSprite()->GetPlacementRect(false);
}

// Cells next to a shape's edge that count as its edge, not its inside.
const int c_Edge = 2;

int Round(float v) {
  return static_cast<int>(std::lround(v));
}

} // namespace

JigsawFigure::JigsawFigure(const JigsawConfiguration& level, const RectF& targetArea)
    : m_level(level), m_origin(targetArea.left, targetArea.top) {
  // The grid is the greatest common divisor of the area's sides and all tile edges. An area of 240
  // by 120 with tile edges at multiples of 60 gives 60, hence cells of 2 units, 30 cells per grid
  // step and a raster of 120 by 60. An edge at 0 leaves the divisor as it is.
  int grid = std::gcd(Round(targetArea.GetWidth()), Round(targetArea.GetHeight()));
  for (const auto& entry : level.samples) {
    const RectF r = LocalRect(entry.second);
    for (float edge : {r.left, r.top, r.right, r.bottom})
      grid = std::gcd(grid, std::abs(Round(edge)));
  }
  // Only when every size and edge rounds to zero; a grid of 0 would be divided by later.
  if (grid <= 0)
    grid = 2;
  // A grid step must be a whole number of cells: 15 units make 15 cells of 1, but would make 7.5
  // cells of 2.
  m_cell = grid % 2 == 0 ? 2.0f : 1.0f;
  m_grid = static_cast<int>(static_cast<float>(grid) / m_cell);
  m_width = static_cast<int>(std::ceil(targetArea.GetWidth() / m_cell));
  m_height = static_cast<int>(std::ceil(targetArea.GetHeight() / m_cell));
  m_figure.assign(static_cast<std::size_t>(m_width * m_height), 0);
  for (const auto& entry : level.samples) {
    const RectF r = LocalRect(entry.second);
    for (int y = 0; y < m_height; ++y) {
      for (int x = 0; x < m_width; ++x) {
        // Each cell is tested at its centre, counted from the tile's top-left: cell 10 at 2 units
        // per cell looks at 21 units, less the tile's left.
        const float px = (static_cast<float>(x) + 0.5f) * m_cell - r.left;
        const float py = (static_cast<float>(y) + 0.5f) * m_cell - r.top;
        if (entry.second.mask->HitTest(tsr::PointT<int>(static_cast<int>(std::floor(px + 0.5f)),
                                                        static_cast<int>(std::floor(py + 0.5f)))))
          m_figure[static_cast<std::size_t>(y * m_width + x)] = 1;
      }
    }
  }
}

bool JigsawFigure::IsFigure(int x, int y) const {
  return x >= 0 && y >= 0 && x < m_width && y < m_height &&
         m_figure[static_cast<std::size_t>(y * m_width + x)];
}

// Turns the four corners about the pivot and takes their bounds. A 100 by 60 rect with its pivot
// in the middle gives, at turn 2, a box from (20, -20) to (80, 80), so left and top may be
// negative.
RectF JigsawFigure::TurnedBox(const JigsawTileGroup& group, int turn) const {
  const RectF& r = group.rect;
  const PointF pivot(r.GetWidth() * group.pivot.x, r.GetHeight() * group.pivot.y);
  RectF box;
  bool first = true;
  for (const PointF& corner : {PointF(0, 0), PointF(r.GetWidth(), 0), PointF(0, r.GetHeight()),
                               PointF(r.GetWidth(), r.GetHeight())}) {
    const PointF q = Transform(pivot, corner, static_cast<float>(turn) * 45.0f);
    box = first ? RectF(q.x, q.y, q.x, q.y)
                : RectF(std::min(box.left, q.x), std::min(box.top, q.y), std::max(box.right, q.x),
                        std::max(box.bottom, q.y));
    first = false;
  }
  return box;
}

// Rasterises the group as it looks when turned, then grades each covered cell as edge or inside.
// The result depends on the tiles, pivot, size and turn, not on where the group lies.
JigsawFigure::Shape JigsawFigure::ShapeOf(const JigsawTileGroup& group, int turn) const {
  // Each tile's top-left in the unturned group, from the bounding box of their places.
  std::vector<std::pair<PointF, const PieceMask*>> tiles;
  PointF corner;
  for (std::size_t i = 0; i < group.tiles.size(); ++i) {
    const JigsawTileSample& sample = m_level.samples.at(group.tiles[i].name);
    const RectF r = LocalRect(sample);
    corner = i == 0 ? PointF(r.left, r.top) : PointF(std::min(corner.x, r.left), std::min(corner.y, r.top));
    tiles.emplace_back(PointF(r.left, r.top), sample.mask.Get());
  }
  const RectF box = TurnedBox(group, turn);
  const PointF pivot(group.rect.GetWidth() * group.pivot.x, group.rect.GetHeight() * group.pivot.y);
  Shape shape;
  // A box's size carries a float's error: 120.00001 units make 60 cells of 2.
  shape.width = static_cast<int>(std::ceil(box.GetWidth() / m_cell - 0.01f));
  shape.height = static_cast<int>(std::ceil(box.GetHeight() / m_cell - 0.01f));
  const auto covers = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= shape.width || y >= shape.height)
      return false;
    const PointF at(box.left + (static_cast<float>(x) + 0.5f) * m_cell,
                    box.top + (static_cast<float>(y) + 0.5f) * m_cell);
    // The cell centre is turned back into the unturned group and looked up in the masks there.
    // Turning mask points forward instead could leave holes between cells at 45 degrees.
    const PointF u = Transform(pivot, at, -static_cast<float>(turn) * 45.0f);
    for (const auto& tile : tiles) {
      const float px = u.x - (tile.first.x - corner.x);
      const float py = u.y - (tile.first.y - corner.y);
      if (tile.second->HitTest(tsr::PointT<int>(static_cast<int>(std::floor(px + 0.5f)),
                                                static_cast<int>(std::floor(py + 0.5f)))))
        return true;
    }
    return false;
  };
  std::vector<char> hit(static_cast<std::size_t>(shape.width * shape.height));
  for (int y = 0; y < shape.height; ++y) {
    for (int x = 0; x < shape.width; ++x)
      hit[static_cast<std::size_t>(y * shape.width + x)] = covers(x, y) ? 1 : 0;
  }
  // Cells beyond the box read as uncovered, so the outermost cells of a shape are graded as edge.
  const auto at = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < shape.width && y < shape.height &&
           hit[static_cast<std::size_t>(y * shape.width + x)];
  };
  // Inside: every cell within c_Edge cells is the shape's too, away from
  // the edges where pictures blend and a turned raster may differ.
  shape.cells.assign(hit.size(), 0);
  for (int y = 0; y < shape.height; ++y) {
    for (int x = 0; x < shape.width; ++x) {
      if (!at(x, y))
        continue;
      // The block checked is 5 by 5 cells: a solid square of 60 by 60 cells keeps 56 by 56 inside
      // cells, and a strip 4 cells wide keeps none.
      bool inside = true;
      for (int j = -c_Edge; j <= c_Edge && inside; ++j) {
        for (int i = -c_Edge; i <= c_Edge && inside; ++i)
          inside = at(x + i, y + j);
      }
      shape.cells[static_cast<std::size_t>(y * shape.width + x)] = inside ? 2 : 1;
    }
  }
  return shape;
}

// Only inside cells are compared, so neighbouring shapes may overlap along their edges and an edge
// may stick out of the figure. A shape without a single inside cell never fits. IsFigure is asked
// first because it also keeps the index into the room within the raster.
bool JigsawFigure::Fits(const Room& room, const Shape& shape, int x, int y) const {
  bool inside = false;
  for (int j = 0; j < shape.height; ++j) {
    for (int i = 0; i < shape.width; ++i) {
      if (shape.cells[static_cast<std::size_t>(j * shape.width + i)] != 2)
        continue;
      // The inside of a shape lies in the figure, clear of every other inside.
      if (!IsFigure(x + i, y + j) || room.taken[static_cast<std::size_t>((y + j) * m_width + x + i)])
        return false;
      inside = true;
    }
  }
  return inside;
}

// Marks the whole shape as covered but only its inside as taken: Fits reads taken, FindOpenCell
// reads covered. Edge cells that fall outside the raster are dropped.
void JigsawFigure::Lay(Room& room, const Shape& shape, int x, int y) const {
  for (int j = 0; j < shape.height; ++j) {
    for (int i = 0; i < shape.width; ++i) {
      const char cell = shape.cells[static_cast<std::size_t>(j * shape.width + i)];
      if (cell == 0 || x + i < 0 || y + j < 0 || x + i >= m_width || y + j >= m_height)
        continue;
      const std::size_t k = static_cast<std::size_t>((y + j) * m_width + x + i);
      room.covered[k] = 1;
      if (cell == 2)
        room.taken[k] = 1;
    }
  }
}

// Scans row by row for a cell whose surrounding 5 by 5 block is all figure and uncovered. Narrower
// gaps, such as a seam 4 cells wide, count as filled. The coordinates mean something only when the
// result is true.
bool JigsawFigure::FindOpenCell(const Room& room, int& x, int& y) const {
  const int reach = 2;
  for (y = 0; y < m_height; ++y) {
    for (x = 0; x < m_width; ++x) {
      bool open = true;
      for (int j = -reach; j <= reach && open; ++j) {
        for (int i = -reach; i <= reach && open; ++i)
          open = IsFigure(x + i, y + j) && !room.covered[static_cast<std::size_t>((y + j) * m_width + x + i)];
      }
      if (open)
        return true;
    }
  }
  return false;
}

// Searches by backtracking. Some group has to cover the first open cell, so only lays that cover
// it are tried, and each recursion has one group fewer. With no open cell left, the answer is true
// only if every group has been used.
bool JigsawFigure::CanFill(const Room& room, const std::vector<const Shapes*>& groups, int& steps) const {
  int cx = 0, cy = 0;
  if (!FindOpenCell(room, cx, cy))
    return groups.empty();
  for (std::size_t g = 0; g < groups.size(); ++g) {
    std::vector<const Shapes*> rest = groups;
    rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(g));
    for (const Shape& shape : *groups[g]) {
      // Grid points whose lay puts the open cell in the shape.
      for (int gy = (cy - shape.height) / m_grid - 1; gy * m_grid <= cy; ++gy) {
        // Division rounds towards zero, so the extra -1 makes sure the lowest grid point is not
        // missed; the check below skips points that start too early. With cx 10, width 30 and grid
        // 30 the loop runs from -1, and only 0 covers the cell.
        for (int gx = (cx - shape.width) / m_grid - 1; gx * m_grid <= cx; ++gx) {
          const int x = gx * m_grid, y = gy * m_grid;
          if (cx - x >= shape.width || cy - y >= shape.height ||
              !shape.cells[static_cast<std::size_t>((cy - y) * shape.width + cx - x)])
            continue;
          // The count is shared by the whole recursion, so past the limit every level returns true
          // at once. The caller recognises this by the count being above the limit.
          if (++steps > c_MaxSearchSteps)
            return true;
          if (!Fits(room, shape, x, y))
            continue;
          // Laying into a copy means a failed branch has nothing to undo.
          Room next = room;
          Lay(next, shape, x, y);
          if (CanFill(next, rest, steps))
            return true;
        }
      }
    }
  }
  return false;
}

bool JigsawFigure::FindLock(const std::vector<JigsawTileGroup>& field, const std::vector<char>& fixed,
                            int index, float distance, PointF& move) const {
  if (static_cast<std::size_t>(index) >= field.size())
    return false;
  const JigsawTileGroup& group = field[static_cast<std::size_t>(index)];
  const RectF box = TurnedBox(group, group.turn);
  const PointF shown(group.rect.left + box.left, group.rect.top + box.top);
  // Grid points nearest first.
  std::vector<std::pair<float, tsr::PointT<int>>> points;
  const float step = static_cast<float>(m_grid) * m_cell;
  // Only the four grid points around the box's top-left are candidates. With a step of 60 and the
  // corner at (65, 118) from the origin they are (60, 60), (120, 60), (60, 120) and (120, 120);
  // the third is nearest, about 5.4 away.
  const int gx = static_cast<int>(std::floor((shown.x - m_origin.x) / step));
  const int gy = static_cast<int>(std::floor((shown.y - m_origin.y) / step));
  for (int y = gy; y <= gy + 1; ++y) {
    for (int x = gx; x <= gx + 1; ++x) {
      const float d = std::hypot(m_origin.x + static_cast<float>(x) * step - shown.x,
                                 m_origin.y + static_cast<float>(y) * step - shown.y);
      if (d < distance)
        points.emplace_back(d, tsr::PointT<int>(x, y));
    }
  }
  std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  if (points.empty())
    return false;
  Room room;
  room.taken.assign(m_figure.size(), 0);
  room.covered.assign(m_figure.size(), 0);
  std::vector<Shapes> shapes;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (static_cast<int>(i) == index)
      continue;
    // A loose group may still be turned by the player, so it enters the search at all four quarter
    // turns; a fixed one is laid where it is.
    if (!fixed[i]) {
      shapes.emplace_back();
      for (int turn = 0; turn < 8; turn += 2)
        shapes.back().push_back(ShapeOf(field[i], turn));
      continue;
    }
    const RectF laid = TurnedBox(field[i], field[i].turn);
    Lay(room, ShapeOf(field[i], field[i].turn), Round((field[i].rect.left + laid.left - m_origin.x) / m_cell),
        Round((field[i].rect.top + laid.top - m_origin.y) / m_cell));
  }
  // Pointers are taken only now, because shapes moves its elements while it grows.
  std::vector<const Shapes*> loose;
  for (const Shapes& each : shapes)
    loose.push_back(&each);
  const Shape shape = ShapeOf(group, group.turn);
  for (const auto& point : points) {
    const int x = point.second.x * m_grid, y = point.second.y * m_grid;
    if (!Fits(room, shape, x, y))
      continue;
    Room next = room;
    Lay(next, shape, x, y);
    // Each candidate point gets the full number of steps.
    int steps = 0;
    const bool fillable = CanFill(next, loose, steps);
    if (steps > c_MaxSearchSteps)
      tsr::LogStream(tsr::e_LogRecord_Warning)
          << L"Jigsaw figure: the search for a way to fill the rest stopped after " << c_MaxSearchSteps
          << L" lays; the piece locks." << std::endl;
    if (!fillable)
      continue;
    // The move is measured on the turned box but applies to the unturned rect as well, since both
    // shift together.
    move = PointF(m_origin.x + static_cast<float>(point.second.x) * step - shown.x,
                  m_origin.y + static_cast<float>(point.second.y) * step - shown.y);
    return true;
  }
  return false;
}

} // namespace DelveCore
