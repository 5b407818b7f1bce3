/*
 * Holds a loaded bitmap font: glyphs sorted by character, textures for the pages they lie on, and
 * a table for quick lookup of low character codes. Text becomes a string of glyph pointers, with a
 * substitute for characters the font lacks. Those pointers, the table and m_noChar refer to
 * elements of m_chars, so m_chars must not change once the constructor has finished.
 */
#include <Tessera/Graphics/BitmapFontImpl.h>
#include <Tessera/Graphics/GraphicFactory.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/Texture.h>

#include "BitmapFontLoader.h"
#include "BitmapFontPacker.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <iterator>

namespace tsr {
namespace impl {

BitmapFontImpl::BitmapFontImpl(Renderer& renderer, const std::wstring& path)
    : m_renderer(&renderer), m_path(path) {
  BitmapFontLoader loader(path);
  m_fontHeight = static_cast<float>(loader.GetImage().GetHeight());
  BitmapFontPacker packer(loader.GetChars(), loader.GetImage(), path);
  m_chars.swap(packer.GetGlyphs());
  for (RefCounterPtr<Image>& page : packer.GetPages()) {
    RefCounterPtr<Texture> texture;
    renderer.GetGraphicFactory().CreateTexture(0, *page, 1u, texture);
    texture->SetTexturePriority(32767, false);
    m_pages.push_back(texture);
  }
  // A stable sort keeps duplicates in packing order, so the table and the binary search both find
  // the first of them.
  std::stable_sort(m_chars.begin(), m_chars.end());
  CreateSpecialChars();
  // Has to follow the last insertion, which can move the glyphs. Until then the table is empty and
  // FindBitmapChar uses the binary search.
  BuildLookup();
  m_largestAdvance = std::abs(m_space.advance);
  // Advances count by size, so a negative one can be the largest.
  for (const BitmapChar& c : m_chars)
    m_largestAdvance = std::max(m_largestAdvance, std::abs(c.advance));
  // Lets the drawer take glyph positions as whole when its pen and gap are whole too.
  m_wholeOffsets = Sprite::IsWhole(m_space.offset) &&
                   std::all_of(m_chars.begin(), m_chars.end(),
                               [](const BitmapChar& c) { return Sprite::IsWhole(c.offset); });
}

void BitmapFontImpl::BuildLookup() {
  m_lookup.assign(256, nullptr);
  // Codes from 256 up stay out of the table, and the first of several equal characters is kept.
  for (const BitmapChar& c : m_chars)
    if (static_cast<uint32_t>(c.character) < m_lookup.size() && !m_lookup[c.character])
      m_lookup[c.character] = &c;
}

BitmapFontImpl::~BitmapFontImpl() = default;

void BitmapFontImpl::CreateSpecialChars() {
  double average = 0;
  for (const BitmapChar& c : m_chars)
    average += static_cast<double>(c.advance) / m_chars.size();
  // A missing space gets 62.5 percent of the average advance, rounded: an average of 10 gives 6.75
  // and so 6. A font without glyphs gives 0.
  const int defaultSpace = static_cast<int>(average * 0.625 + 0.5);
  const auto insertSorted = [this](const BitmapChar& glyph) {
    m_chars.insert(std::upper_bound(m_chars.begin(), m_chars.end(), glyph), glyph);
  };
  if (const BitmapChar* space = FindBitmapChar(L' ')) {
    m_space = *space;
  } else {
    m_space = BitmapChar();
    m_space.character = L' ';
    // No page means nothing to draw; such a glyph only moves the pen.
    m_space.page = -1;
    m_space.advance = defaultSpace;
    insertSorted(m_space);
  }
  if (!FindBitmapChar(L'\n')) {
    // A missing line feed acts as a copy of the space.
    BitmapChar lineFeed = m_space;
    lineFeed.character = L'\n';
    insertSorted(lineFeed);
  }
  // Chosen after the insertions because it points into m_chars. The first of these characters that
  // the font has is used, and otherwise the space, which exists by now.
  m_noChar = nullptr;
  for (const wchar_t* c = L"?*%#-"; *c && !m_noChar; ++c)
    m_noChar = FindBitmapChar(*c);
  if (!m_noChar)
    m_noChar = FindBitmapChar(L' ');
}

bool BitmapFontImpl::IsCharAvailable(wchar_t c) const {
  // Also true for the space and line feed that CreateSpecialChars added.
  return std::any_of(m_chars.begin(), m_chars.end(), [c](const BitmapChar& g) { return g.character == c; });
}

const BitmapChar* BitmapFontImpl::FindBitmapChar(wchar_t c) const {
  // The cast makes a negative wchar_t a large number, which keeps it from indexing the table.
  if (static_cast<uint32_t>(c) < m_lookup.size())
    return m_lookup[c];
  BitmapChar key;
  key.character = c;
  const auto found = std::lower_bound(m_chars.begin(), m_chars.end(), key);
  // lower_bound gives the first glyph not below the key, which may belong to another character.
  return found != m_chars.end() && found->character == c ? &*found : nullptr;
}

const BitmapChar& BitmapFontImpl::GetBitmapChar(wchar_t c) const {
  const BitmapChar* glyph = FindBitmapChar(c);
  return glyph ? *glyph : GetNoCharBitmapChar();
}

const BitmapChar& BitmapFontImpl::GetNoCharBitmapChar() const {
  return m_noChar ? *m_noChar : m_space;
}

BitmapCharString BitmapFontImpl::GetBitmapCharString(const std::wstring& text) const {
  // GetBitmapChar for every character, the table lookup done in place as the
  // string is built (so it is written once, not cleared first).
  struct Glyphs {
    using iterator_category = std::forward_iterator_tag;
    using value_type = const BitmapChar*;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type*;
    using reference = value_type;

    const wchar_t* at;
    const BitmapFontImpl* font;
    const BitmapChar* const* lookup;
    // Codes below this are answered by the table, and the rest by FindBitmapChar.
    uint32_t direct;
    const BitmapChar* noChar;

    value_type operator*() const {
      const uint32_t c = static_cast<uint32_t>(*at);
      const BitmapChar* glyph = c < direct ? lookup[c] : font->FindBitmapChar(*at);
      return glyph ? glyph : noChar;
    }
    Glyphs& operator++() {
      ++at;
      return *this;
    }
    Glyphs operator++(int) {
      Glyphs before = *this;
      ++at;
      return before;
    }
    // Comparing positions is enough, as both ends are made for the same text and font.
    bool operator==(const Glyphs& other) const { return at == other.at; }
    bool operator!=(const Glyphs& other) const { return at != other.at; }
  };
  const Glyphs first{text.data(), this, m_lookup.data(), static_cast<uint32_t>(m_lookup.size()),
                     &GetNoCharBitmapChar()};
  Glyphs last = first;
  last.at += text.size();
  // The result points into m_chars, so it must not outlive this font.
  return BitmapCharString(first, last);
}

std::wstring BitmapFontImpl::GetAllCharsString() const {
  std::wstring all;
  for (const BitmapChar& c : m_chars) {
    all += c.character;
    // The added spaces count towards the length as well, so the first group has 10 characters and
    // the following ones 9.
    if (all.size() % 10 == 0)
      all += L' ';
  }
  return all;
}

void BitmapFontImpl::CreateFontSprites(std::vector<RefCounterPtr<Sprite>>& sprites) const {
  sprites.clear();
  // Sprites keep the order of the pages, so that a glyph's page number is also its sprite's index.
  for (const RefCounterPtr<Texture>& page : m_pages)
    sprites.push_back(new Sprite(*m_renderer, *page));
}

void BitmapFontImpl::RenderChar(const std::vector<RefCounterPtr<Sprite>>& sprites, const BitmapChar& glyph,
                                bool measureOnly, PointT<float>& pen) const {
  if (!measureOnly && glyph.page >= 0 && static_cast<std::size_t>(glyph.page) < sprites.size()) {
    Sprite& sprite = *sprites[glyph.page];
    sprite.SetClipRect(glyph.rect);
    // The clipped part keeps its place within the page, so the corner of the rectangle is taken
    // off. With pen 100, offset 2 and left edge 40 the sprite goes to 62, and the glyph appears at
    // 102.
    sprite.Placement().SetPosition(
        PointT<float>(pen.x + glyph.offset.x - glyph.rect.left, pen.y + glyph.offset.y - glyph.rect.top));
    sprite.Render();
  }
  pen.x += glyph.advance;
}

} // namespace impl
} // namespace tsr
