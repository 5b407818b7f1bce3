/*
 * Stands for one use of a font in the shared cache and forwards questions to it. The constructor
 * takes the use and the destructor returns it, which keeps m_font loaded in between.
 */
#include <Tessera/Graphics/BitmapFont.h>
#include <Tessera/Graphics/BitmapFontDrawer.h>
#include <Tessera/Graphics/BitmapFontImpl.h>
#include <Tessera/Graphics/BitmapFontImplManager.h>

namespace tsr {

BitmapFont::BitmapFont(const std::wstring& name, impl::BitmapFontImplManager& cache)
    : m_cache(&cache), m_font(&cache.GetFont(name)) {
  m_cache->AddRef();
}

BitmapFont::~BitmapFont() {
  // Must come before Release, which may destroy the cache together with its fonts.
  m_cache->ReleaseFont(m_font);
  m_cache->Release();
}

void BitmapFont::CreateFontDrawer(const PointT<float>& charOffsets, RefCounterPtr<BitmapFontDrawer>& drawer) {
  drawer = new BitmapFontDrawer(*this, *m_font, charOffsets);
}

bool BitmapFont::IsCharAvailable(wchar_t c) const {
  return m_font->IsCharAvailable(c);
}

std::wstring BitmapFont::GetFontName() const {
  return m_font->GetFontPath();
}

std::wstring BitmapFont::GetAllCharsString() const {
  return m_font->GetAllCharsString();
}

Renderer& BitmapFont::GetRenderer() const {
  return m_font->GetRenderer();
}

} // namespace tsr
