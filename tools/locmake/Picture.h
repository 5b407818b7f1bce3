#pragma once

#include <cstdint>
#include <vector>

namespace locmake {

// Pixels a row after the other: RGBA, or one grey byte a pixel.
struct Picture {
  int width = 0;
  int height = 0;
  int channels = 4;
  std::vector<uint8_t> pixels;

  Picture() = default;
  Picture(int w, int h, int c, uint8_t fill)
      : width(w), height(h), channels(c), pixels(static_cast<std::size_t>(w) * h * c, fill) {}
  uint8_t* At(int x, int y) { return &pixels[(static_cast<std::size_t>(y) * width + x) * channels]; }
};

} // namespace locmake
