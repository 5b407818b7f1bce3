#pragma once

#include <Tessera/Graphics/Point.h>
#include <Tessera/Graphics/Rect.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace tsr {
namespace impl {

// One glyph of a bitmap font; ordered by its character.
struct BitmapChar {
  wchar_t character = 0;
  // The page texture holding the image; -1 for a glyph without one.
  int32_t page = 0;
  RectT<int> rect;
  int32_t advance = 0;
  // Where the image's top-left lies relative to the pen.
  PointT<float> offset;

  bool operator<(const BitmapChar& other) const { return character < other.character; }
};

} // namespace impl

// A text prepared for drawing: one glyph per character.
using BitmapCharString = std::basic_string<const impl::BitmapChar*>;
// Glyphs kept elsewhere, such as a line of a laid-out text.
using BitmapCharView = std::basic_string_view<const impl::BitmapChar*>;

} // namespace tsr
