#pragma once

#include <Tessera/Graphics/BitmapChar.h>
#include <Tessera/Graphics/Color.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <vector>

namespace tsr {

class BitmapFont;
class Sprite;

namespace impl {
class BitmapFontImpl;
}

// Draws and measures strings with one font; each drawer has its own colour and alpha.
class BitmapFontDrawer : public RefCounter {
public:
  BitmapFontDrawer(BitmapFont& font, impl::BitmapFontImpl& loaded, const PointT<float>& charOffsets);
  ~BitmapFontDrawer() override;
  BitmapFontDrawer(const BitmapFontDrawer&) = delete;
  BitmapFontDrawer& operator=(const BitmapFontDrawer&) = delete;

  BitmapFont& GetFont() const { return *m_font; }
  const PointT<float>& GetCharOffsets() const { return m_charOffsets; }
  const Color& GetModulateColor() const { return m_color; }
  float GetAlpha() const { return m_alpha; }
  void SetAlpha(float alpha);
  void SetModulateColor(const Color& color);
  // Takes the other's alpha; the colour stays.
  void CopySettings(const BitmapFontDrawer& other);
  void SetMaintainIntegerPosition(bool maintain);
  float GetFontHeight() const;
  // The largest magnitude of a glyph's advance.
  int32_t GetLargestAdvance() const;

  BitmapCharString ConvertString(const std::wstring& text) const;
  // The first line's top-left at the pen.
  void RenderString(const std::wstring& text, const PointT<float>& pen) const;
  void RenderString(BitmapCharView glyphs, const PointT<float>& pen) const;
  void MeasureString(const std::wstring& text, PointT<float>& size) const;
  void MeasureString(BitmapCharView glyphs, PointT<float>& size) const;
  void RenderStringImpl(BitmapCharView glyphs, bool measureOnly, PointT<float>& pen) const;

private:
  void DrawGlyphs(BitmapCharView glyphs, PointT<float>& pen) const;

  RefCounterPtr<BitmapFont> m_font;
  impl::BitmapFontImpl& m_loaded;
  std::vector<RefCounterPtr<Sprite>> m_sprites;
  PointT<float> m_charOffsets;
  Color m_color = Color::White();
  float m_alpha = 1;
};

} // namespace tsr
