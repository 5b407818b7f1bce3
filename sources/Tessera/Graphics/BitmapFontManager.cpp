/*
 * Hands out BitmapFont objects that share one cache, which is created with the manager and cleared
 * through ClearZeroRef.
 */
#include <Tessera/Graphics/BitmapFont.h>
#include <Tessera/Graphics/BitmapFontImplManager.h>
#include <Tessera/Graphics/BitmapFontManager.h>

namespace tsr {

BitmapFontManager::BitmapFontManager(Renderer& renderer)
    : m_cache(new impl::BitmapFontImplManager(renderer)) {}

BitmapFontManager::~BitmapFontManager() = default;

void BitmapFontManager::GetFont(const std::wstring& name, RefCounterPtr<BitmapFont>& font) {
  // Each call makes a new BitmapFont, even for a name asked for before; only the cache is shared.
  font = new BitmapFont(name, *m_cache);
}

void BitmapFontManager::ClearCache() {
  m_cache->ClearZeroRef();
}

} // namespace tsr
