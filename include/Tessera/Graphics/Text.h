/*
 * Keeps a string with its style bits and the size of its layout rectangle, and leaves colour and
 * alpha to a reference-counted font drawer. The measured layout is a separate object owned by the
 * text, apart from the inputs it depends on. The character limit is stored on its own, and setting
 * it touches neither the string nor the layout.
 */
#pragma once

#include <Tessera/Graphics/BitmapFont.h>
#include <Tessera/Graphics/BitmapFontDrawer.h>
#include <Tessera/Graphics/Graphic.h>

#include <memory>
#include <string>

namespace tsr {

namespace impl {
class MeasuredText;
}

// Style bits of a text.
enum e_TextStyle : unsigned int {
  // Each value is a separate bit, so styles combine with or: 4 | 8 | 16 = 28 holds both centrings
  // and the single line.
  e_TextStyle_Right = 1,
  e_TextStyle_Bottom = 2,
  e_TextStyle_CenterH = 4,
  e_TextStyle_CenterV = 8,
  e_TextStyle_SingleLine = 16,
  e_TextStyle_Capitals = 32,
};

// "<br>" becomes a line feed, "</br>" goes.
std::wstring PrepareText(const std::wstring& text);

// A text laid out in a rectangle with one bitmap font, wrapped at blanks or
// kept on one line, drawn with an optional character limit.
class Text : public Graphic {
public:
  // The -1 converts to the largest unsigned long, so zero stays usable as a real limit.
  static const unsigned long c_NoLimit = static_cast<unsigned long>(-1);

  Text(BitmapFont& font, const std::wstring& text, const PointT<float>& layoutSize, unsigned int style,
       const PointT<float>& charOffsets);
  // Defined out of line because MeasuredText is incomplete here and unique_ptr needs the full type
  // to delete it.
  ~Text() override;

  const std::wstring& GetText() const { return m_text; }
  unsigned int GetStyle() const { return m_style; }
  BitmapFontDrawer& GetFontDrawer() const { return *m_drawer; }
  // The width of the layout rectangle as set, not the extent of the text.
  float GetWidth() const { return m_layoutSize.x; }
  float GetHeight() const { return m_layoutSize.y; }

  void SetText(const std::wstring& text);
  void SetPlacementSize(float width, float height);
  void SetFont(BitmapFont& font);
  void SetText(BitmapFont& font, const std::wstring& text);
  void SetCharCountLimit(unsigned long limit) { m_charLimit = limit; }
  unsigned long GetCharCountLimit() const { return m_charLimit; }
  bool IsCharCountLimited() const;

  float GetMeasuredWidth() const;
  float GetMeasuredHeight() const;
  int GetMeasuredLines() const;
  bool DoesTextFits() const;
  const impl::MeasuredText& GetMeasuredText() const;
  bool MeasureSubString(int line, int first, int count, RectT<float>& rect) const;

  // Nothing is cached here, so a change made through GetFontDrawer shows at once.
  float GetAlpha() const { return m_drawer->GetAlpha(); }
  void SetAlpha(float alpha) { m_drawer->SetAlpha(alpha); }
  Color GetModulateColor() const { return m_drawer->GetModulateColor(); }
  void SetModulateColor(const Color& color) { m_drawer->SetModulateColor(color); }

  RectT<float> GetPlacementRect(bool censored) const override;
  void CalcText();
  void Render();
  void UpdateMeasuredText() const;
  // This member hides the free function of the same name; without tsr:: it would call itself
  // endlessly.
  std::wstring PrepareText(const std::wstring& text) const { return tsr::PrepareText(text); }

private:
  void Remeasure();

  std::wstring m_text;
  unsigned int m_style;
  PointT<float> m_layoutSize;
  RefCounterPtr<BitmapFontDrawer> m_drawer;
  // Mutable so that const methods such as UpdateMeasuredText can replace the layout.
  mutable std::unique_ptr<impl::MeasuredText> m_measured;
  unsigned long m_charLimit = c_NoLimit;
};

} // namespace tsr
