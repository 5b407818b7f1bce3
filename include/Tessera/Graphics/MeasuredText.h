#pragma once

#include <Tessera/Graphics/BitmapChar.h>
#include <Tessera/Graphics/BitmapFontDrawer.h>
#include <Tessera/Graphics/Rect.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <vector>

namespace tsr {
namespace impl {

// A style bit beside those of tsr::Text: a word wider than a line is broken
// where the line is full (after a "/" where the line has one), instead of
// running past the line's end. A text object's setting "BreakWords" sets it.
constexpr unsigned int c_TextStyleBreakWords = 64;

// One laid-out line: its glyphs (kept by the measured text) and its aligned
// rectangle relative to the text's top-left.
struct TextLine {
  BitmapCharView glyphs;
  RectT<float> rect;
};

// A text laid out in a rectangle by the style bits of tsr::Text.
class MeasuredText {
public:
  MeasuredText(BitmapFontDrawer& drawer, const std::wstring& text, const PointT<float>& layoutSize,
               unsigned int style);
  // The lines point into the glyphs kept here.
  MeasuredText(const MeasuredText&) = delete;
  MeasuredText& operator=(const MeasuredText&) = delete;

  const std::vector<TextLine>& GetLines() const { return m_lines; }
  const PointT<float>& GetTextSize() const { return m_layoutSize; }
  const PointT<float>& GetMeasuredTextSize() const { return m_measuredSize; }
  bool DoesTextFits() const { return m_fits; }
  // The rectangle of count glyphs from first on a line; false when outside it.
  bool MeasureSubString(int line, int first, int count, RectT<float>& rect) const;

private:
  static bool IsSpace(wchar_t c) { return c == L' '; }
  static bool IsNextLine(wchar_t c) { return c == L'\n'; }
  void AlignHorizontal(RectT<float>& rect, const RectT<float>& bounds) const;
  void AlignVertical(RectT<float>& rect, const RectT<float>& bounds, float totalHeight) const;
  void MeasureWrapped(const std::wstring& text);
  void MeasureSingleLine(const std::wstring& text);

  RefCounterPtr<BitmapFontDrawer> m_drawer;
  PointT<float> m_layoutSize;
  PointT<float> m_measuredSize;
  unsigned int m_style;
  bool m_fits = false;
  BitmapCharString m_glyphs;
  std::vector<TextLine> m_lines;
  float m_totalHeight = 0;
};

} // namespace impl
} // namespace tsr
