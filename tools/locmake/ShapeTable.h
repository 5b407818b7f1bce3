#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace locmake {

// One drawing step of a named shape, in a 100 x 100 box stretched over the
// picture: a filled rect, ellipse or polygon, or a stroked line (arcs are
// read as lines). A cut step clears what the steps before drew.
struct ShapeStep {
  enum class Kind { Rect, Ellipse, Polygon, Line };
  Kind kind = Kind::Rect;
  bool cut = false;
  // Rect and ellipse: left, top, right, bottom; polygon and line: x, y pairs.
  std::vector<double> numbers;
  // A line's width in hundredths of the picture's shorter side.
  double width = 0;
  // Percent of the layer's colour; above 100 towards white.
  int shade = 100;
  bool hasColour = false;
  uint8_t r = 0, g = 0, b = 0;
};

struct ShapeDef {
  std::string name;
  std::vector<ShapeStep> steps;
};

// The shapes a description names with shape=<name>, read from the shape table:
//   shape <name>
//     [cut] rect|ellipse <left>,<top>,<right>,<bottom> [shade=<percent>] [colour=RRGGBB]
//     [cut] polygon <x>,<y> <x>,<y> <x>,<y> ... [shade=..] [colour=..]
//     [cut] line <x>,<y> <x>,<y> ... width=<w> [shade=..] [colour=..]
//     [cut] arc <cx>,<cy> <rx>,<ry> <from>,<to> width=<w> [shade=..] [colour=..]
// in a 0..100 box, angles in degrees clockwise from the right; "#" starts a comment.
class ShapeTable {
public:
  // Throws std::runtime_error naming the line.
  static ShapeTable Parse(const std::string& text);
  // Nullptr for a name the table lacks.
  const ShapeDef* Find(const std::string& name) const;

private:
  std::vector<ShapeDef> m_shapes;
};

} // namespace locmake
