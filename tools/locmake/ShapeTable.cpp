/*
 * Reads the text shape table into named lists of steps, and finds a shape by name. Parse goes line
 * by line: text in the first column opens a shape, and an indented line goes to ParseStep, whose
 * result joins the shape opened last. Bad input throws from wherever it is noticed, so a caller
 * never gets a half-read table. The painting code indexes a step's numbers without counting them,
 * so the counts checked here are what keep it within bounds.
 */
#include "ShapeTable.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace locmake {

namespace {

[[noreturn]] void Fail(int line, const std::string& what) {
  throw std::runtime_error("shape table line " + std::to_string(line) + ": " + what);
}

double ReadNumber(int line, const std::string& text) {
  std::size_t used = 0;
  double value = 0;
  try {
    value = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // Text left over, as in "5x", makes used fall short, and a failed conversion sets it to 0, so
  // both end in the same message. The finite test is needed because stod reads "nan", which would
  // pass the comparison with 1000.
  if (used != text.size() || text.empty() || !std::isfinite(value) || std::fabs(value) > 1000)
    Fail(line, "not a number: " + text);
  return value;
}

// "a,b" or "a,b,c,d" as numbers.
std::vector<double> ReadTuple(int line, const std::string& word, std::size_t count) {
  std::vector<double> numbers;
  std::stringstream stream(word);
  std::string item;
  while (std::getline(stream, item, ','))
    numbers.push_back(ReadNumber(line, item));
  if (numbers.size() != count)
    Fail(line, "expected " + std::to_string(count) + " numbers: " + word);
  return numbers;
}

void ReadColour(int line, const std::string& hex, ShapeStep& step) {
  // Checked before stoul, which by itself would also take a sign or a 0x prefix. Six hex digits
  // then always fit, and the casts below keep the low byte of each shift: FF8000 gives 255, 128,
  // 0.
  if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    Fail(line, "colour is RRGGBB: " + hex);
  const unsigned long v = std::stoul(hex, nullptr, 16);
  step.r = static_cast<uint8_t>(v >> 16);
  step.g = static_cast<uint8_t>(v >> 8);
  step.b = static_cast<uint8_t>(v);
  step.hasColour = true;
}

// An arc as a line of short pieces.
std::vector<double> ArcPoints(double cx, double cy, double rx, double ry, double from, double to) {
  const double pi = 3.14159265358979323846;
  // Pieces span at most 10 degrees: a sweep of 90 makes 10 pieces of 9 degrees, so 11 points. Tiny
  // sweeps still get two pieces.
  const int pieces = std::max(2, static_cast<int>(std::fabs(to - from) / 10) + 1);
  std::vector<double> points;
  for (int i = 0; i <= pieces; ++i) {
    // With y growing downwards, a rising angle runs clockwise; a to below from runs the other way.
    const double a = (from + (to - from) * i / pieces) * pi / 180;
    points.push_back(cx + rx * std::cos(a));
    points.push_back(cy + ry * std::sin(a));
  }
  return points;
}

ShapeStep ParseStep(int line, const std::string& text) {
  std::istringstream words(text);
  std::vector<std::string> items;
  for (std::string word; words >> word;)
    items.push_back(word);
  ShapeStep step;
  std::size_t at = 0;
  if (items[at] == "cut") {
    step.cut = true;
    ++at;
  }
  if (at >= items.size())
    Fail(line, "a step names rect, ellipse, polygon, line or arc");
  const std::string kind = items[at++];
  std::vector<std::string> points;
  for (; at < items.size(); ++at) {
    const std::string& item = items[at];
    const std::size_t equals = item.find('=');
    // A word with "=" is an option and the rest are points, so options may stand before, between
    // or after the points.
    if (equals == std::string::npos) {
      points.push_back(item);
      continue;
    }
    const std::string key = item.substr(0, equals);
    const std::string value = item.substr(equals + 1);
    if (key == "width")
      step.width = ReadNumber(line, value);
    else if (key == "shade")
      step.shade = static_cast<int>(ReadNumber(line, value));
    else if (key == "colour")
      ReadColour(line, value, step);
    else
      Fail(line, "unknown key: " + key);
  }
  if (step.shade < 0 || step.shade > 200)
    Fail(line, "shade is 0 to 200");
  if (kind == "rect" || kind == "ellipse") {
    step.kind = kind == "rect" ? ShapeStep::Kind::Rect : ShapeStep::Kind::Ellipse;
    if (points.size() != 1)
      Fail(line, kind + " takes <left>,<top>,<right>,<bottom>");
    step.numbers = ReadTuple(line, points[0], 4);
  } else if (kind == "polygon" || kind == "line") {
    step.kind = kind == "line" ? ShapeStep::Kind::Line : ShapeStep::Kind::Polygon;
    if (points.size() < (kind == "line" ? 2u : 3u))
      Fail(line, kind + " takes " + (kind == "line" ? "two" : "three") + " points or more");
    for (const std::string& point : points) {
      const std::vector<double> xy = ReadTuple(line, point, 2);
      step.numbers.insert(step.numbers.end(), xy.begin(), xy.end());
    }
  } else if (kind == "arc") {
    step.kind = ShapeStep::Kind::Line;
    if (points.size() != 3)
      Fail(line, "arc takes <cx>,<cy> <rx>,<ry> <from>,<to>");
    const std::vector<double> c = ReadTuple(line, points[0], 2);
    const std::vector<double> r = ReadTuple(line, points[1], 2);
    const std::vector<double> a = ReadTuple(line, points[2], 2);
    step.numbers = ArcPoints(c[0], c[1], r[0], r[1], a[0], a[1]);
  } else {
    Fail(line, "unknown step: " + kind);
  }
  // Both sides must agree: a line left at width 0 fails, and so does a rect given a positive
  // width.
  if ((step.kind == ShapeStep::Kind::Line) != (step.width > 0))
    Fail(line, "lines and arcs, and only they, take a positive width=");
  return step;
}

} // namespace

ShapeTable ShapeTable::Parse(const std::string& text) {
  ShapeTable table;
  std::istringstream lines(text);
  std::string raw;
  int line = 0;
  while (std::getline(lines, raw)) {
    ++line;
    // Comments go first, so a line holding nothing else counts as blank below. Blank lines are
    // skipped but still counted, which keeps the numbers in messages right.
    const std::size_t hash = raw.find('#');
    if (hash != std::string::npos)
      raw.erase(hash);
    // Treating \r as blank lets tables with Windows line ends through.
    const std::size_t first = raw.find_first_not_of(" \r");
    if (first == std::string::npos)
      continue;
    const std::string content = raw.substr(first, raw.find_last_not_of(" \r") - first + 1);
    if (first == 0) {
      if (content.compare(0, 6, "shape ") != 0)
        Fail(line, "a shape starts with: shape <name>");
      const std::string name = content.substr(6);
      if (name.empty() ||
          name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") != std::string::npos)
        Fail(line, "a shape name is lower-case letters, digits and -");
      // rect and ellipse are reserved and refused as if already defined.
      if (name == "rect" || name == "ellipse" || table.Find(name))
        Fail(line, "the shape " + name + " is named twice");
      table.m_shapes.push_back(ShapeDef{name, {}});
      continue;
    }
    if (table.m_shapes.empty())
      Fail(line, "a step before the first shape");
    table.m_shapes.back().steps.push_back(ParseStep(line, content));
  }
  // Only at the end is it known that the last shape got no steps, so this check waits and names
  // the shape instead of a line.
  for (const ShapeDef& shape : table.m_shapes) {
    if (shape.steps.empty())
      throw std::runtime_error("shape table: the shape " + shape.name + " has no steps");
  }
  return table;
}

// The result points into m_shapes, so it must not outlive the table.
const ShapeDef* ShapeTable::Find(const std::string& name) const {
  for (const ShapeDef& shape : m_shapes) {
    if (shape.name == name)
      return &shape;
  }
  return nullptr;
}

} // namespace locmake
