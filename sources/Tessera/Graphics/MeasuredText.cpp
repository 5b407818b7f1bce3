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
  // Lines are runs of whole words; words are measured on their glyphs, each alone.
  m_glyphs = m_drawer->ConvertString(text);
  const BitmapCharString& glyphs = m_glyphs;
  const std::size_t size = glyphs.size();
  const float gap = m_drawer->GetCharOffsets().x;
  // Widths are the drawer's running sums. While every partial sum of advances
  // and whole-number gaps is a whole number within 2^24, each float step is
  // exact, so a run's width equals the difference of integer prefix sums.
  // The font's largest advance bounds every partial sum.
  const bool wholeGap = std::fabs(gap) <= float(1 << 24) && std::floor(gap) == gap;
  const int64_t intGap = wholeGap ? static_cast<int64_t>(gap) : 0;
  const int64_t step = m_drawer->GetLargestAdvance() + std::abs(intGap);
  const bool exactSums =
      wholeGap && (step == 0 || size <= static_cast<std::size_t>((int64_t(1) << 24) / step));
  // Words (a run of blanks, a run of other characters or one line feed) with
  // where each starts and the sum of the advances before it.
  struct Word {
    std::size_t start;
    int64_t sum;
  };
  const std::unique_ptr<Word[]> words(new Word[size + 1]);
  std::size_t count = 0;
  // The width of the glyphs from begin up to end, whose advances sum to advances.
  const auto measureGlyphs = [&](std::size_t begin, std::size_t end, int64_t advances) {
    if (end <= begin)
      return 0.0f;
    if (exactSums)
      return static_cast<float>(advances + intGap * static_cast<int64_t>(end - begin - 1));
    float width = static_cast<float>(glyphs[begin]->advance);
    for (std::size_t i = begin + 1; i < end; ++i) {
      width += gap;
      width += static_cast<float>(glyphs[i]->advance);
    }
    return width;
  };
  // The width of the words from first up to last.
  const auto measure = [&](std::size_t first, std::size_t last) {
    return measureGlyphs(words[first].start, words[last].start, words[last].sum - words[first].sum);
  };
  // Runs of words; at most one per word and the last.
  struct Run {
    std::size_t first, last;
  };
  const std::unique_ptr<Run[]> runs(new Run[size + 1]);
  std::size_t runCount = 0;
  const float layoutWidth = m_layoutSize.x;
  const bool breakWords = (m_style & c_TextStyleBreakWords) != 0;
  // Finds the words and fills the runs in one pass, by the widths of single
  // words, whole numbers when the sums are exact (the sums of a line's words
  // are then exact too).
  const auto wrap = [&](auto width) {
    decltype(width(0, 0, 0)) currentWidth = 0;
    // The open run as two locals, not a Run, so that they stay in registers.
    std::size_t first = 0, last = 0;
    int64_t sum = 0;
    for (std::size_t position = 0; position < size; ++count) {
      const std::size_t start = position;
      const int64_t before = sum;
      words[count] = Word{start, before};
      const wchar_t c = text[position];
      sum += glyphs[position++]->advance;
      if (IsNextLine(c)) {
        runs[runCount++] = Run{first, last};
        first = last = count + 1;
        currentWidth = 0;
        continue;
      }
      const bool blanks = IsSpace(c);
      if (blanks)
        while (position < size && IsSpace(text[position]))
          sum += glyphs[position++]->advance;
      else
        while (position < size && !IsSpace(text[position]) && !IsNextLine(text[position]))
          sum += glyphs[position++]->advance;
      const auto w = width(start, position, sum - before);
      if (breakWords && !blanks && static_cast<float>(w) > layoutWidth && position - start > 1) {
        // Pieces that fill a line each, on lines of their own; the last stays open.
        if (first != last)
          runs[runCount++] = Run{first, last};
        std::size_t piece = start;
        int64_t pieceSum = before;
        for (;;) {
          std::size_t end = piece + 1;
          float filled = static_cast<float>(glyphs[piece]->advance);
          while (end < position && filled + gap + static_cast<float>(glyphs[end]->advance) <= layoutWidth)
            filled += gap + static_cast<float>(glyphs[end++]->advance);
          if (end < position) {
            // Rather after the last "/" of the piece, when there is one.
            for (std::size_t slash = end - 1; slash > piece; --slash) {
              if (text[slash] == L'/') {
                end = slash + 1;
                break;
              }
            }
          }
          words[count] = Word{piece, pieceSum};
          if (end == position)
            break;
          runs[runCount++] = Run{count, count + 1};
          ++count;
          for (; piece < end; ++piece)
            pieceSum += glyphs[piece]->advance;
        }
        first = count;
        last = count + 1;
        currentWidth = width(piece, position, sum - pieceSum);
        continue;
      }
      if (first == last || static_cast<float>(currentWidth + w) <= layoutWidth) {
        if (first == last)
          first = count;
        last = count + 1;
        currentWidth += w;
        continue;
      }
      runs[runCount++] = Run{first, last};
      first = blanks ? count + 1 : count;
      last = count + 1;
      currentWidth = blanks ? 0 : w;
    }
    if (first != last)
      runs[runCount++] = Run{first, last};
    words[count] = Word{size, sum};
  };
  if (exactSums)
    wrap([&](std::size_t begin, std::size_t end, int64_t advances) {
      return advances + intGap * static_cast<int64_t>(end - begin - 1);
    });
  else
    wrap(measureGlyphs);

  const float lineHeight = m_drawer->GetFontHeight();
  m_totalHeight = lineHeight * static_cast<float>(runCount);
  const RectT<float> bounds(0, 0, m_layoutSize.x, m_layoutSize.y);
  float widest = 0;
  float y = 0;
  m_lines.reserve(runCount);
  for (std::size_t r = 0; r < runCount; ++r) {
    // A run holds no line feed, so blanks at either end are one word each.
    Run run = runs[r];
    if (run.first < run.last && IsSpace(text[words[run.first].start]))
      ++run.first;
    if (run.last > run.first && IsSpace(text[words[run.last - 1].start]))
      --run.last;
    TextLine out;
    const std::size_t begin = words[run.first].start;
    out.glyphs = BitmapCharView(glyphs).substr(begin, words[run.last].start - begin);
    const float width = measure(run.first, run.last);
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
