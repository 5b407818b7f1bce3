#pragma once

#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <vector>

namespace tsr {

class Renderer;

namespace impl {

class BitmapFontImpl;

// The loaded fonts of one renderer by resolved path, with their use counts.
class BitmapFontImplManager : public RefCounter {
public:
  explicit BitmapFontImplManager(Renderer& renderer);
  ~BitmapFontImplManager() override;

  // Counted as one more use; throws when the font does not exist or is invalid.
  BitmapFontImpl& GetFont(const std::wstring& name);
  void ReleaseFont(BitmapFontImpl* font);
  // Deletes every font no handle uses.
  void ClearZeroRef();

  // The resolved path, without extension; throws when no candidate exists.
  std::wstring MakeFontPath(const std::wstring& name) const;
  bool MakeFontPathImpl(const std::wstring& folder, const std::wstring& fileName, std::wstring& path) const;
  std::wstring GetFontSubstitutionFolder() const;
  std::size_t GetCachedCount() const { return m_fonts.size(); }

private:
  struct CachedFont {
    std::wstring key;
    int useCount;
    BitmapFontImpl* font;
  };
  CachedFont* FindFontRecord(const std::wstring& key);
  CachedFont* FindFontRecord(BitmapFontImpl* font);

  RefCounterPtr<Renderer> m_renderer;
  std::vector<CachedFont> m_fonts;
};

} // namespace impl
} // namespace tsr
