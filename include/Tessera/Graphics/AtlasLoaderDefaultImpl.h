#pragma once

#include <Tessera/Graphics/AtlasLoader.h>

namespace tsr {

class Renderer;

// Atlases as image resources "<base path><index>" with one frame each.
class AtlasLoaderDefaultImpl : public AtlasLoader {
public:
  AtlasLoaderDefaultImpl(Renderer& renderer, const std::wstring& basePath);
  ~AtlasLoaderDefaultImpl();
  void LoadAtlas(int index, int traits, RefCounterPtr<Texture>& texture) const override;

private:
  RefCounterPtr<Renderer> m_renderer;
  std::wstring m_basePath;
};

} // namespace tsr
