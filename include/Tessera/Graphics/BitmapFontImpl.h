#pragma once

#include <Tessera/Graphics/BitmapChar.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <vector>

namespace tsr {

class Renderer;
class Sprite;
class Texture;

namespace impl {

// One loaded font: its glyphs on page textures. Made and deleted by the font cache.
class BitmapFontImpl {
public:
  // Reads "<path>.txt" and the strip "_<name>" beside it and builds the pages.
  BitmapFontImpl(Renderer& renderer, const std::wstring& path);
  ~BitmapFontImpl();
  BitmapFontImpl(const BitmapFontImpl&) = delete;
  BitmapFontImpl& operator=(const BitmapFontImpl&) = delete;

  const std::wstring& GetFontPath() const { return m_path; }
  float GetFontHeight() const { return m_fontHeight; }
  Renderer& GetRenderer() const { return *m_renderer; }
  std::size_t GetPageCount() const { return m_pages.size(); }
  const std::vector<BitmapChar>& GetChars() const { return m_chars; }

  bool IsCharAvailable(wchar_t c) const;
  const BitmapChar* FindBitmapChar(wchar_t c) const;
  // The glyph, else the missing-character glyph.
  const BitmapChar& GetBitmapChar(wchar_t c) const;
  const BitmapChar& GetNoCharBitmapChar() const;
  // The largest magnitude of an advance GetBitmapChar can give.
  int32_t GetLargestAdvance() const { return m_largestAdvance; }
  // Every glyph's offset is whole (Sprite::IsWhole).
  bool HasWholeOffsets() const { return m_wholeOffsets; }
  BitmapCharString GetBitmapCharString(const std::wstring& text) const;
  std::wstring GetAllCharsString() const;
  void CreateFontSprites(std::vector<RefCounterPtr<Sprite>>& sprites) const;
  // Draws (unless measuring) and moves the pen by the advance.
  void RenderChar(const std::vector<RefCounterPtr<Sprite>>& sprites, const BitmapChar& glyph,
                  bool measureOnly, PointT<float>& pen) const;

private:
  void CreateSpecialChars();
  void BuildLookup();

  RefCounterPtr<Renderer> m_renderer;
  std::wstring m_path;
  std::vector<BitmapChar> m_chars;
  BitmapChar m_space;
  const BitmapChar* m_noChar = nullptr;
  float m_fontHeight = 0;
  int32_t m_largestAdvance = 0;
  bool m_wholeOffsets = false;
  std::vector<RefCounterPtr<Texture>> m_pages;
  // The glyphs of the first 256 characters by character, null where absent.
  std::vector<const BitmapChar*> m_lookup;
};

} // namespace impl
} // namespace tsr
