#include <Tessera/Graphics/BitmapFont.h>
#include <Tessera/Graphics/BitmapFontDrawer.h>
#include <Tessera/Graphics/BitmapFontImpl.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/Sprite.h>

#include <new>
#include <type_traits>

namespace tsr {

BitmapFontDrawer::BitmapFontDrawer(BitmapFont& font, impl::BitmapFontImpl& loaded,
                                   const PointT<float>& charOffsets)
    : m_font(&font), m_loaded(loaded), m_charOffsets(charOffsets) {
  loaded.CreateFontSprites(m_sprites);
}

BitmapFontDrawer::~BitmapFontDrawer() = default;

void BitmapFontDrawer::SetAlpha(float alpha) {
  m_alpha = alpha;
  for (RefCounterPtr<Sprite>& sprite : m_sprites)
    sprite->SetAlpha(alpha);
}

void BitmapFontDrawer::SetModulateColor(const Color& color) {
  m_color = color;
  for (RefCounterPtr<Sprite>& sprite : m_sprites)
    sprite->SetColor(color, e_EnvColorMode_Modulate);
}

void BitmapFontDrawer::CopySettings(const BitmapFontDrawer& other) {
  SetAlpha(other.m_alpha);
}

void BitmapFontDrawer::SetMaintainIntegerPosition(bool maintain) {
  for (RefCounterPtr<Sprite>& sprite : m_sprites)
    sprite->Placement().SetMaintainIntegerPosition(maintain);
}

float BitmapFontDrawer::GetFontHeight() const {
  return m_loaded.GetFontHeight() + m_charOffsets.y;
}

int32_t BitmapFontDrawer::GetLargestAdvance() const {
  return m_loaded.GetLargestAdvance();
}

BitmapCharString BitmapFontDrawer::ConvertString(const std::wstring& text) const {
  return m_loaded.GetBitmapCharString(text);
}

void BitmapFontDrawer::RenderString(const std::wstring& text, const PointT<float>& pen) const {
  RenderString(ConvertString(text), pen);
}

void BitmapFontDrawer::RenderString(BitmapCharView glyphs, const PointT<float>& pen) const {
  PointT<float> at = pen;
  RenderStringImpl(glyphs, false, at);
}

void BitmapFontDrawer::MeasureString(const std::wstring& text, PointT<float>& size) const {
  MeasureString(ConvertString(text), size);
}

void BitmapFontDrawer::MeasureString(BitmapCharView glyphs, PointT<float>& size) const {
  size = PointT<float>();
  RenderStringImpl(glyphs, true, size);
}

void BitmapFontDrawer::RenderStringImpl(BitmapCharView glyphs, bool measureOnly, PointT<float>& pen) const {
  if (measureOnly) {
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
      if (i > 0)
        pen.x += m_charOffsets.x;
      pen.x += glyphs[i]->advance;
    }
  } else {
    DrawGlyphs(glyphs, pen);
  }
  pen.y += m_loaded.GetFontHeight() + m_charOffsets.y;
}

void BitmapFontDrawer::DrawGlyphs(BitmapCharView glyphs, PointT<float>& pen) const {
  // What drawing each glyph with its page sprite does (see RenderChar), for
  // runs of glyphs on one page at a time and against one visible world.
  RectT<float> world;
  if (!m_loaded.GetRenderer().GetMapRects(&world, nullptr))
    world = RectT<float>();
  const std::size_t pages = m_sprites.size();
  const float gap = m_charOffsets.x;
  const float y = pen.y;
  // Whole pen, gap and offsets give whole positions (advances and rectangles are integers).
  const bool whole =
      m_loaded.HasWholeOffsets() && Sprite::IsWhole(pen) && Sprite::IsWhole(PointT<float>(gap, 0));
  // Room for a usual line at once, left unset: each run sets what it hands on.
  constexpr std::size_t room = 256;
  alignas(Sprite::Piece) unsigned char storage[room * sizeof(Sprite::Piece)];
  Sprite::Piece* const pieces = reinterpret_cast<Sprite::Piece*>(storage);
  std::size_t count = 0;
  std::size_t page = 0;
  // Twice over: a zero gap is added only to a pen that has moved by an
  // advance (a whole number), which is never -0, so it changes nothing.
  const auto draw = [&](auto withGap) {
    float x = pen.x;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
      if (decltype(withGap)::value && i > 0)
        x += gap;
      const impl::BitmapChar& glyph = *glyphs[i];
      const std::size_t glyphPage = static_cast<std::size_t>(glyph.page);
      if (glyph.page >= 0 && glyphPage < pages) {
        if (glyphPage != page || count == room) {
          if (count > 0)
            m_sprites[page]->RenderPieces(pieces, count, world, whole);
          count = 0;
          page = glyphPage;
        }
        new (&pieces[count++]) Sprite::Piece{glyph.rect, PointT<float>(x + glyph.offset.x - glyph.rect.left,
                                                                       y + glyph.offset.y - glyph.rect.top)};
      }
      x += glyph.advance;
    }
    return x;
  };
  const float x = gap == 0 ? draw(std::false_type()) : draw(std::true_type());
  if (count > 0)
    m_sprites[page]->RenderPieces(pieces, count, world, whole);
  pen.x = x;
}

} // namespace tsr
