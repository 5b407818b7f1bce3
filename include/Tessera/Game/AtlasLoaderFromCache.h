#pragma once

#include <Tessera/Graphics/AtlasLoader.h>

#include <string>

namespace tsr {

class GraphicCache;

// Atlas textures of packed pictures through the graphic cache, always with
// the whole image rectangle.
class AtlasLoaderFromCache : public AtlasLoader {
public:
  AtlasLoaderFromCache(GraphicCache& cache, const std::wstring& basePath)
      : m_cache(cache), m_basePath(basePath) {}
  virtual ~AtlasLoaderFromCache() = default;
  void LoadAtlas(int index, int traits, RefCounterPtr<Texture>& texture) const override;

private:
  GraphicCache& m_cache;
  std::wstring m_basePath;
};

} // namespace tsr
