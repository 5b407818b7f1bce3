#include <Tessera/Data/LanguageSettings.h>
#include <Tessera/Data/Locale.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Graphics/MeasuredText.h>
#include <Tessera/Graphics/Text.h>
#include <Tessera/Nucleus/CharConv.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace tsr {
namespace impl {

MeasuredText::MeasuredText(BitmapFontDrawer& drawer, const std::wstring& text,
                           const PointT<float>& layoutSize, unsigned int style)
    : m_drawer(&drawer), m_layoutSize(layoutSize), m_style(style) {
  // Without a tag there is nothing to prepare: no copy.
  const bool tags = text.find(L'<') != std::wstring::npos;
  std::wstring prepared;
  if (tags)
    prepared = PrepareText(text);
  bool capitals = (style & e_TextStyle_Capitals) != 0;
  if (!capitals) {
    LanguageSettings settings;
    Locale::Instance().GetLanguageSettings(CharConv::WToU8(ResourceLoader::Instance().GetLanguageId()),
                                           settings);
    capitals = settings.onlyCapitals;
  }
  if (capitals)
    prepared = CharConv::ToUpper(tags ? prepared : text);
  const std::wstring& source = tags || capitals ? prepared : text;
  if (style & e_TextStyle_SingleLine)
    MeasureSingleLine(source);
  else
    MeasureWrapped(source);
}

inline void MeasuredText::NextWord(const std::wstring& text, std::size_t& position) {
  const wchar_t first = text[position++];
  if (!IsNextLine(first))
    while (position < text.size() && !IsNextLine(text[position]) && IsSpace(text[position]) == IsSpace(first))
      ++position;
}

void MeasuredText::AlignHorizontal(RectT<float>& rect, const RectT<float>& bounds) const {
  float shift = 0;
  if (m_style & e_TextStyle_Right)
    shift = bounds.right - rect.right;
  else if (m_style & e_TextStyle_CenterH)
    shift = (bounds.left + bounds.right) / 2 - (rect.left + rect.right) / 2;
  rect.left += shift;
  rect.right += shift;
}

void MeasuredText::AlignVertical(RectT<float>& rect, const RectT<float>& bounds, float totalHeight) const {
  float shift = 0;
  if (m_style & e_TextStyle_Bottom)
    shift = bounds.bottom - totalHeight;
  else if (m_style & e_TextStyle_CenterV)
    shift = (bounds.top + bounds.bottom) / 2 - totalHeight / 2;
  rect.top += shift;
  rect.bottom += shift;
}

void MeasuredText::MeasureWrapped(const std::wstring& text) {
  // Lines are runs of the text; words are measured on its glyphs, each alone.
  m_glyphs = m_drawer->ConvertString(text);
  const BitmapCharString& glyphs = m_glyphs;
  const float gap = m_drawer->GetCharOffsets().x;
  // Widths are the drawer's running sums. While every partial sum of advances
  // and whole-number gaps is a whole number within 2^24, each float step is
  // exact, so a run's width equals the difference of integer prefix sums.
  // Every entry is written below: no zeroing first.
  const std::unique_ptr<int64_t[]> prefix(new int64_t[glyphs.size() + 1]);
  int64_t sum = 0;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    prefix[i] = sum;
    sum += glyphs[i]->advance;
  }
  prefix[glyphs.size()] = sum;
  // The font's largest advance bounds every partial sum.
  const bool wholeGap = std::fabs(gap) <= float(1 << 24) && std::floor(gap) == gap;
  const int64_t intGap = wholeGap ? static_cast<int64_t>(gap) : 0;
  const int64_t step = m_drawer->GetLargestAdvance() + std::abs(intGap);
  const bool exactSums =
      wholeGap && (step == 0 || glyphs.size() <= static_cast<std::size_t>((int64_t(1) << 24) / step));
  const auto measure = [&](std::size_t begin, std::size_t end) {
    if (end <= begin)
      return 0.0f;
    if (exactSums)
      return static_cast<float>(prefix[end] - prefix[begin] + intGap * static_cast<int64_t>(end - begin - 1));
    float width = static_cast<float>(glyphs[begin]->advance);
    for (std::size_t i = begin + 1; i < end; ++i) {
      width += gap;
      width += static_cast<float>(glyphs[i]->advance);
    }
    return width;
  };
  struct Run {
    std::size_t begin, end;
  };
  // At most one run per word and the last: no growing, so that no call in the
  // loop below pushes the widths out of registers.
  const std::unique_ptr<Run[]> runs(new Run[text.size() + 1]);
  std::size_t runCount = 0;
  // The open run as two locals, not a Run, so that they stay in registers.
  std::size_t begin = 0, end = 0;
  float currentWidth = 0;
  const float layoutWidth = m_layoutSize.x;
  for (std::size_t position = 0; position < text.size();) {
    const std::size_t start = position;
    NextWord(text, position);
    if (IsNextLine(text[start])) {
      runs[runCount++] = Run{begin, end};
      begin = end = position;
      currentWidth = 0;
      continue;
    }
    const float width = measure(start, position);
    if (begin == end || currentWidth + width <= layoutWidth) {
      if (begin == end)
        begin = start;
      end = position;
      currentWidth += width;
      continue;
    }
    runs[runCount++] = Run{begin, end};
    const bool blanks = IsSpace(text[start]);
    begin = blanks ? position : start;
    end = position;
    currentWidth = blanks ? 0 : width;
  }
  if (begin != end)
    runs[runCount++] = Run{begin, end};

  const float lineHeight = m_drawer->GetFontHeight();
  m_totalHeight = lineHeight * static_cast<float>(runCount);
  const RectT<float> bounds(0, 0, m_layoutSize.x, m_layoutSize.y);
  float widest = 0;
  float y = 0;
  m_lines.reserve(runCount);
  for (std::size_t r = 0; r < runCount; ++r) {
    Run run = runs[r];
    while (run.begin < run.end && IsSpace(text[run.begin]))
      ++run.begin;
    while (run.end > run.begin && IsSpace(text[run.end - 1]))
      --run.end;
    TextLine out;
    out.glyphs = BitmapCharView(glyphs).substr(run.begin, run.end - run.begin);
    const float width = measure(run.begin, run.end);
    out.rect = RectT<float>(0, y, width, y + lineHeight);
    AlignHorizontal(out.rect, bounds);
    AlignVertical(out.rect, bounds, m_totalHeight);
    widest = std::max(widest, width);
    y += lineHeight;
    m_lines.push_back(std::move(out));
  }
  m_measuredSize = PointT<float>(widest, m_totalHeight);
  m_fits = widest <= m_layoutSize.x && m_totalHeight <= m_layoutSize.y;
}

void MeasuredText::MeasureSingleLine(const std::wstring& text) {
  TextLine line;
  m_glyphs = m_drawer->ConvertString(text);
  line.glyphs = m_glyphs;
  PointT<float> size;
  m_drawer->MeasureString(line.glyphs, size);
  const RectT<float> bounds(0, 0, m_layoutSize.x, m_layoutSize.y);
  line.rect = RectT<float>(0, 0, size.x, size.y);
  AlignHorizontal(line.rect, bounds);
  AlignVertical(line.rect, bounds, size.y);
  m_totalHeight = size.y;
  m_measuredSize = PointT<float>(line.rect.right, line.rect.bottom);
  m_fits = line.rect.left >= 0 && line.rect.top >= 0 && line.rect.right <= bounds.right &&
           line.rect.bottom <= bounds.bottom;
  m_lines.push_back(line);
}

bool MeasuredText::MeasureSubString(int line, int first, int count, RectT<float>& rect) const {
  if (line < 0 || first < 0 || count < 0 || line >= static_cast<int>(m_lines.size()))
    return false;
  const TextLine& l = m_lines[line];
  const std::size_t end = static_cast<std::size_t>(first) + static_cast<std::size_t>(count);
  if (end > l.glyphs.size())
    return false;
  PointT<float> prefix;
  m_drawer->MeasureString(l.glyphs.substr(0, end), prefix);
  rect = RectT<float>(l.rect.left, l.rect.top, l.rect.left + prefix.x, l.rect.top + prefix.y);
  AlignHorizontal(rect, l.rect);
  AlignVertical(rect, l.rect, m_totalHeight);
  if (first > 0) {
    PointT<float> run;
    m_drawer->MeasureString(l.glyphs.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)),
                            run);
    rect.left = rect.right - run.x;
  }
  return true;
}

} // namespace impl
} // namespace tsr
