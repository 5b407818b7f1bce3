/*
 * Paints a shape by asking, for 16 points in each pixel, which of its steps shows there. Place
 * first turns the steps into pixel units and final colours, and EachSample then runs TopStep over
 * the box and hands each result to a callback. ShapeCoverage only counts the hits; PaintShape also
 * sums their colours, then blends the averages over the picture in a second pass. Both share the
 * same sampling, so for one box size they agree on the outline.
 */
#include "ShapePaint.h"

#include <algorithm>
#include <cmath>

namespace locmake {

namespace {

constexpr int c_Samples = 4;
constexpr float c_RimShade = 0.55f;

// A step in the picture's pixels.
struct Placed {
  ShapeStep::Kind kind;
  bool cut;
  std::vector<double> p;
  double half; // half a line's width
  Colour colour;
};

// Up to 100 the channel is scaled towards black, above it moves that far through the gap to white:
// 200 at shade 50 gives 100, at 150 it gives 200 + 55 * 50 / 100 = 227. Shades of 0 to 200, which
// ParseStep enforces, keep the result within a byte.
uint8_t Shade(uint8_t c, int shade) {
  if (shade <= 100)
    return static_cast<uint8_t>(c * shade / 100);
  return static_cast<uint8_t>(c + (255 - c) * (shade - 100) / 100);
}

std::vector<Placed> Place(const ShapeDef& shape, Colour colour, int width, int height) {
  const double sx = width / 100.0;
  const double sy = height / 100.0;
  std::vector<Placed> placed;
  for (const ShapeStep& step : shape.steps) {
    // Width is in hundredths of the shorter side, so dividing by 200 gives half of it: width 4 in
    // a 50 x 80 box is 1 pixel each way. The floor of 0.5 keeps thin strokes a pixel wide in small
    // boxes, where they could slip between samples.
    Placed p{step.kind, step.cut, {}, std::max(0.5, step.width * std::min(width, height) / 200.0), colour};
    for (std::size_t i = 0; i < step.numbers.size(); ++i)
      p.p.push_back(step.numbers[i] * (i % 2 == 0 ? sx : sy));
    const Colour base = step.hasColour ? Colour{step.r, step.g, step.b, colour.a} : colour;
    p.colour =
        Colour{Shade(base.r, step.shade), Shade(base.g, step.shade), Shade(base.b, step.shade), colour.a};
    placed.push_back(std::move(p));
  }
  return placed;
}

double SegmentDistance(double x, double y, double ax, double ay, double bx, double by) {
  const double dx = bx - ax;
  const double dy = by - ay;
  const double length = dx * dx + dy * dy;
  // The clamp holds the nearest point on the segment, which gives strokes round ends and joins.
  // Two equal points have length 0 and are treated as a dot.
  const double t = length > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / length, 0.0, 1.0) : 0.0;
  return std::hypot(x - ax - t * dx, y - ay - t * dy);
}

bool Inside(const Placed& s, double x, double y) {
  const std::vector<double>& p = s.p;
  switch (s.kind) {
  case ShapeStep::Kind::Rect:
    return x >= p[0] && x < p[2] && y >= p[1] && y < p[3];
  case ShapeStep::Kind::Ellipse: {
    const double rx = (p[2] - p[0]) / 2;
    const double ry = (p[3] - p[1]) / 2;
    if (rx <= 0 || ry <= 0)
      return false;
    const double dx = (x - p[0] - rx) / rx;
    const double dy = (y - p[1] - ry) / ry;
    return dx * dx + dy * dy <= 1.0;
  }
  case ShapeStep::Kind::Polygon: {
    bool in = false;
    const std::size_t n = p.size() / 2;
    // Even-odd rule: j trails i and starts at the last point, so the outline closes itself. The
    // test on yi and yj passes only when they differ, which also keeps the division from being by
    // zero.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
      const double xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
        in = !in;
    }
    return in;
  }
  case ShapeStep::Kind::Line:
    for (std::size_t i = 0; i + 3 < p.size(); i += 2) {
      if (SegmentDistance(x, y, p[i], p[i + 1], p[i + 2], p[i + 3]) <= s.half)
        return true;
    }
    return false;
  }
  return false;
}

// The step that shows at (x, y), or -1.
int TopStep(const std::vector<Placed>& placed, double x, double y) {
  // The scan can't stop at the first hit: a later step covers an earlier one, a cut empties the
  // point, and a step after the cut may fill it again.
  int top = -1;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    if (Inside(placed[i], x, y))
      top = placed[i].cut ? -1 : static_cast<int>(i);
  }
  return top;
}

// Calls sample(pixel index, step) for every sample of the box.
template <class Sample>
void EachSample(const std::vector<Placed>& placed, int width, int height, Sample sample) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int j = 0; j < c_Samples; ++j) {
        for (int i = 0; i < c_Samples; ++i) {
          const int step = TopStep(placed, x + (i + 0.5) / c_Samples, y + (j + 0.5) / c_Samples);
          sample(static_cast<std::size_t>(y) * width + x, step);
        }
      }
    }
  }
}

} // namespace

std::vector<float> ShapeCoverage(const ShapeDef& shape, int width, int height) {
  std::vector<float> coverage(static_cast<std::size_t>(width) * height, 0.0f);
  const std::vector<Placed> placed = Place(shape, Colour{}, width, height);
  EachSample(placed, width, height, [&](std::size_t at, int step) {
    if (step >= 0)
      coverage[at] += 1.0f / (c_Samples * c_Samples);
  });
  return coverage;
}

void PaintShape(const ShapeDef& shape, Colour colour, const Box& box, Picture& picture) {
  const int w = box.width;
  const int h = box.height;
  const std::vector<Placed> placed = Place(shape, colour, w, h);
  const std::size_t count = static_cast<std::size_t>(w) * h;
  std::vector<float> sum(count * 3, 0.0f);
  std::vector<float> coverage(count, 0.0f);
  EachSample(placed, w, h, [&](std::size_t at, int step) {
    if (step < 0)
      return;
    const Colour& c = placed[static_cast<std::size_t>(step)].colour;
    sum[at * 3] += c.r;
    sum[at * 3 + 1] += c.g;
    sum[at * 3 + 2] += c.b;
    coverage[at] += 1.0f / (c_Samples * c_Samples);
  });
  const auto solid = [&](int x, int y) {
    // Neighbours outside the box count as empty, so a shape that touches the box's edge gets its
    // rim there too.
    return x >= 0 && y >= 0 && x < w && y < h && coverage[static_cast<std::size_t>(y) * w + x] >= 0.5f;
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * w + x;
      const int px = box.left + x;
      const int py = box.top + y;
      if (coverage[at] <= 0 || px < 0 || py < 0 || px >= picture.width || py >= picture.height)
        continue;
      // Back to the number of hits, so the colour is averaged over covered samples only and edges
      // don't darken from the empty ones.
      const float samples = coverage[at] * c_Samples * c_Samples;
      const bool rim =
          solid(x, y) && !(solid(x - 1, y) && solid(x + 1, y) && solid(x, y - 1) && solid(x, y + 1));
      const float shade = rim || coverage[at] < 0.5f ? c_RimShade : 1.0f;
      const float alpha = coverage[at] * colour.a / 255.0f;
      uint8_t* d = picture.At(px, py);
      // Source-over for colours not multiplied by alpha: what was there keeps the share the new
      // paint leaves, and the division by out restores plain colour.
      const float below = d[3] / 255.0f * (1 - alpha);
      const float out = alpha + below;
      for (int k = 0; k < 3; ++k) {
        const float source = sum[at * 3 + static_cast<std::size_t>(k)] / samples * shade;
        d[k] = static_cast<uint8_t>(std::lround((source * alpha + d[k] * below) / out));
      }
      d[3] = static_cast<uint8_t>(std::lround(out * 255));
    }
  }
}

} // namespace locmake
