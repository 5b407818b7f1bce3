/*
 * Lays out and draws a text with a bitmap font. The layout is made lazily: setters that change the
 * text, size or font only drop m_measured, and GetMeasuredText builds it again when measuring or
 * rendering next asks for it. Code that changes an input of the layout must therefore call
 * Remeasure, or the old layout stays in use.
 */
#include <Tessera/Graphics/MeasuredText.h>
#include <Tessera/Graphics/Text.h>
#include <Tessera/Nucleus/StringUtility.h>

namespace tsr {

// Turns "a<br>b</br>" into a, a line break and b. Text stores its strings as given and does not
// call this itself.
std::wstring PrepareText(const std::wstring& text) {
  std::wstring prepared = text;
  StringUtilityT<wchar_t>::ReplaceSubString(prepared, L"<br>", L"\n");
  StringUtilityT<wchar_t>::ReplaceSubString(prepared, L"</br>", L"");
  return prepared;
}

Text::Text(BitmapFont& font, const std::wstring& text, const PointT<float>& layoutSize, unsigned int style,
           const PointT<float>& charOffsets)
    : m_text(text), m_style(style), m_layoutSize(layoutSize) {
  font.CreateFontDrawer(charOffsets, m_drawer);
}

Text::~Text() = default;

void Text::Remeasure() {
  m_measured.reset();
}

void Text::SetText(const std::wstring& text) {
  if (text == m_text)
    return;
  m_text = text;
  Remeasure();
}

void Text::SetPlacementSize(float width, float height) {
  m_layoutSize = PointT<float>(width, height);
  Remeasure();
}

void Text::SetFont(BitmapFont& font) {
  // Fonts are compared by address, so setting the current one keeps the drawer and the layout.
  if (&m_drawer->GetFont() == &font)
    return;
  SetText(font, m_text);
}

void Text::SetText(BitmapFont& font, const std::wstring& text) {
  // The new drawer is finished before m_drawer is replaced, since it takes its offsets and
  // settings from the old one.
  RefCounterPtr<BitmapFontDrawer> drawer;
  font.CreateFontDrawer(m_drawer->GetCharOffsets(), drawer);
  drawer->CopySettings(*m_drawer);
  m_drawer = drawer;
  m_text = text;
  Remeasure();
}

bool Text::IsCharCountLimited() const {
  if (m_charLimit == c_NoLimit)
    return false;
  // Counts glyphs in the layout, not characters in m_text. With 10 glyphs a limit of 9 is a limit,
  // one of 10 is not.
  std::size_t glyphs = 0;
  for (const impl::TextLine& line : GetMeasuredText().GetLines())
    glyphs += line.glyphs.size();
  return m_charLimit < glyphs;
}

void Text::UpdateMeasuredText() const {
  m_measured.reset(new impl::MeasuredText(*m_drawer, m_text, m_layoutSize, m_style));
}

const impl::MeasuredText& Text::GetMeasuredText() const {
  if (!m_measured)
    UpdateMeasuredText();
  return *m_measured;
}

float Text::GetMeasuredWidth() const {
  return GetMeasuredText().GetMeasuredTextSize().x;
}

float Text::GetMeasuredHeight() const {
  return GetMeasuredText().GetMeasuredTextSize().y;
}

int Text::GetMeasuredLines() const {
  return static_cast<int>(GetMeasuredText().GetLines().size());
}

bool Text::DoesTextFits() const {
  return GetMeasuredText().DoesTextFits();
}

bool Text::MeasureSubString(int line, int first, int count, RectT<float>& rect) const {
  return GetMeasuredText().MeasureSubString(line, first, count, rect);
}

RectT<float> Text::GetPlacementRect(bool censored) const {
  return Placement().GetRect(m_layoutSize.x, m_layoutSize.y, censored);
}

// Hands the integer position setting to the drawer, which Render does not do, and makes the layout
// ahead of drawing if there is none.
void Text::CalcText() {
  m_drawer->SetMaintainIntegerPosition(Placement().GetMaintainIntegerPosition());
  GetMeasuredText();
}

void Text::Render() {
  const PointT<float> topLeft = Placement().GetTopLeft(m_layoutSize.x, m_layoutSize.y, true);
  unsigned long remaining = m_charLimit;
  for (const impl::TextLine& line : GetMeasuredText().GetLines()) {
    const PointT<float> pen(line.rect.left + topLeft.x, line.rect.top + topLeft.y);
    // The limit is used up line by line: with 7 left and lines of 5 and 4 glyphs, the first is
    // drawn whole and the second is cut to 2.
    if (remaining < line.glyphs.size()) {
      if (remaining > 0)
        m_drawer->RenderString(line.glyphs.substr(0, remaining), pen);
      remaining = 0;
    } else {
      m_drawer->RenderString(line.glyphs, pen);
      remaining -= line.glyphs.size();
    }
  }
  UpdateZPosition(m_drawer->GetFont().GetRenderer());
}

} // namespace tsr
