#pragma once

#include <Tessera/Graphics/BitmapChar.h>
#include <Tessera/Imaging/Image.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <vector>

namespace tsr {
namespace impl {

// Cuts a font strip into lines and stacks them on square-ish pages.
class BitmapFontPacker {
public:
  // Takes the glyphs over; a glyph whose rectangle is not inside the strip
  // keeps its advance and gets no image. Throws the invalid-file exception
  // for a strip 0 pixels high or a glyph wider than a page.
  BitmapFontPacker(std::vector<BitmapChar>& glyphs, const Image& strip, const std::wstring& path);

  static int PageWidth(int lineHeight);
  std::vector<BitmapChar>& GetGlyphs() { return m_glyphs; }
  std::vector<RefCounterPtr<Image>>& GetPages() { return m_pages; }

private:
  struct Line {
    std::size_t first;
    std::size_t end;
    int left;
    int right;
  };
  void BreakIntoLines(const std::vector<std::size_t>& drawn, int pageWidth, std::vector<Line>& lines) const;

  std::vector<BitmapChar> m_glyphs;
  std::vector<RefCounterPtr<Image>> m_pages;
};

} // namespace impl
} // namespace tsr
