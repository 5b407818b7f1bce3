/*
 * Repacks a font's long strip image into pages of limited width. The constructor derives the page
 * width from the strip height, sets aside glyphs that cannot be copied, lets BreakIntoLines group
 * the others into strip sections, and copies these sections one under another onto pages. Glyph
 * rectangles start in strip coordinates and end in page coordinates, so the lines must be worked
 * out before any rectangle is moved.
 */
#include "BitmapFontPacker.h"
#include "BitmapFontLoader.h"

#include <Tessera/Nucleus/DebugLog.h>

#include <algorithm>

namespace tsr {
namespace impl {

namespace {

// Gives 128 for 100, and 1 for 0 or less. The cap at 2^30 keeps the doubling from overflowing.
int PowerOfTwoAtLeast(int v) {
  int p = 1;
  while (p < v && p < (1 << 30))
    p *= 2;
  return p;
}

} // namespace

// A line height of 16 gives 256, and 300 gives 512.
int BitmapFontPacker::PageWidth(int lineHeight) {
  return std::max(PowerOfTwoAtLeast(lineHeight), 256);
}

BitmapFontPacker::BitmapFontPacker(std::vector<BitmapChar>& glyphs, const Image& strip,
                                   const std::wstring& path) {
  // The caller's vector is left empty.
  m_glyphs.swap(glyphs);
  const int h = strip.GetHeight();
  if (h <= 0)
    BitmapFontLoader::ThrowInvalid(path, -1);
  const int pageWidth = PageWidth(h);
  // Rounded down: height 20 on a page 256 wide gives 12 lines. The quotient must be at least 1, or
  // the page loop below would not advance.
  const int linesPerPage = pageWidth / h;

  // Glyphs that can be copied; the others only advance the pen.
  std::vector<std::size_t> drawn;
  // One warning per font is enough, however many glyphs are outside.
  bool logged = false;
  for (std::size_t i = 0; i < m_glyphs.size(); ++i) {
    BitmapChar& g = m_glyphs[i];
    const RectT<int>& r = g.rect;
    if (r.left < 0 || r.top < 0 || r.right < r.left || r.bottom < r.top || r.right > strip.GetWidth() ||
        r.bottom > h) {
      if (!logged)
        DebugLog::Instance().GetStream("tsr1-debug", e_LogRecord_Warning)
            << L"Bitmap font " << path << L": glyph " << static_cast<unsigned>(g.character)
            << L" lies outside its strip and draws nothing.";
      logged = true;
      g.page = -1;
      g.rect = RectT<int>();
      continue;
    }
    if (r.GetWidth() > pageWidth)
      BitmapFontLoader::ThrowInvalid(path, -1);
    drawn.push_back(i);
  }

  std::vector<Line> lines;
  BreakIntoLines(drawn, pageWidth, lines);
  for (std::size_t first = 0; first < lines.size(); first += static_cast<std::size_t>(linesPerPage)) {
    const std::size_t count = std::min(lines.size() - first, static_cast<std::size_t>(linesPerPage));
    // The height follows the lines really used, so the last page may be shorter: 3 lines of 20
    // need 60 and get 64.
    RefCounterPtr<Image> page =
        new Image(pageWidth, PowerOfTwoAtLeast(h * static_cast<int>(count)), strip.GetPixelType());
    page->FillWithZeroes();
    const int pageIndex = static_cast<int>(m_pages.size());
    for (std::size_t k = 0; k < count; ++k) {
      const Line& line = lines[first + k];
      const int top = h * static_cast<int>(k);
      page->CopyPixels(strip, RectT<int>(line.left, 0, line.right, h), PointT<int>(0, top));
      for (std::size_t g = line.first; g < line.end; ++g) {
        BitmapChar& glyph = m_glyphs[drawn[g]];
        glyph.page = pageIndex;
        // Moves the rectangle with its line. A glyph at left 300 in a line that starts at 280 gets
        // left 20, and its top grows by the line's top on the page.
        glyph.rect = RectT<int>(glyph.rect.left - line.left, glyph.rect.top + top,
                                glyph.rect.right - line.left, glyph.rect.bottom + top);
      }
    }
    m_pages.push_back(page);
  }
}

void BitmapFontPacker::BreakIntoLines(const std::vector<std::size_t>& drawn, int pageWidth,
                                      std::vector<Line>& lines) const {
  std::size_t i = 0;
  while (i < drawn.size()) {
    Line line{i, i, m_glyphs[drawn[i]].rect.left, m_glyphs[drawn[i]].rect.right};
    // Every glyph fits a page on its own, so each line takes at least one.
    while (line.end < drawn.size()) {
      // A line covers the span of all its glyphs, gaps included. Taking the minimum and maximum
      // allows glyphs that do not run from left to right in the strip.
      const RectT<int>& r = m_glyphs[drawn[line.end]].rect;
      const int left = std::min(line.left, r.left);
      const int right = std::max(line.right, r.right);
      if (right - left > pageWidth)
        break;
      line.left = left;
      line.right = right;
      ++line.end;
    }
    lines.push_back(line);
    i = line.end;
  }
}

} // namespace impl
} // namespace tsr
