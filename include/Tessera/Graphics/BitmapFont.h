#pragma once

#include <Tessera/Graphics/Point.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace tsr {

class BitmapFontDrawer;
class Renderer;

namespace impl {
class BitmapFontImpl;
class BitmapFontImplManager;
} // namespace impl

// A handle on a cached font; handles of one resolved path share it.
class BitmapFont : public RefCounter {
public:
  BitmapFont(const std::wstring& name, impl::BitmapFontImplManager& cache);
  ~BitmapFont() override;
  BitmapFont(const BitmapFont&) = delete;
  BitmapFont& operator=(const BitmapFont&) = delete;

  void CreateFontDrawer(const PointT<float>& charOffsets, RefCounterPtr<BitmapFontDrawer>& drawer);
  bool IsCharAvailable(wchar_t c) const;
  std::wstring GetFontName() const;
  const void* GetFontId() const { return m_font; }
  // Every character in order, a blank after every ten.
  std::wstring GetAllCharsString() const;
  Renderer& GetRenderer() const;

private:
  impl::BitmapFontImplManager* m_cache;
  impl::BitmapFontImpl* m_font;
};

} // namespace tsr
