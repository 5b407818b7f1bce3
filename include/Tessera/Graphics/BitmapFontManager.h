#pragma once

#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace tsr {

class BitmapFont;
class Renderer;

namespace impl {
class BitmapFontImplManager;
}

// The bitmap fonts of one renderer, found by name in the project's and the
// framework's fonts folders (with a per-language substitution folder).
class BitmapFontManager {
public:
  explicit BitmapFontManager(Renderer& renderer);
  ~BitmapFontManager();
  BitmapFontManager(const BitmapFontManager&) = delete;
  BitmapFontManager& operator=(const BitmapFontManager&) = delete;

  void GetFont(const std::wstring& name, RefCounterPtr<BitmapFont>& font);
  // Frees every cached font no handle uses.
  void ClearCache();
  impl::BitmapFontImplManager& GetCache() const { return *m_cache; }

private:
  RefCounterPtr<impl::BitmapFontImplManager> m_cache;
};

} // namespace tsr
