#pragma once

#include "Picture.h"
#include "ShapeTable.h"

#include <cstdint>
#include <vector>

namespace locmake {

struct Colour {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Where a shape goes in a picture: its 100 x 100 box stretched over this.
struct Box {
  int left = 0, top = 0, width = 0, height = 0;
};

// The part of each pixel of the box the shape covers (0 to 1), from 4 x 4
// samples a pixel, a row after the other.
std::vector<float> ShapeCoverage(const ShapeDef& shape, int width, int height);

// Draws the shape in the colour over what the RGBA picture holds, smoothed at
// its edges, with a darker rim where it ends.
void PaintShape(const ShapeDef& shape, Colour colour, const Box& box, Picture& picture);

} // namespace locmake
