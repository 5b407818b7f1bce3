/*
 * Gets an atlas texture by index through the graphic cache, adding the keep-rect trait to the
 * caller's traits.
 */
#include <Tessera/Game/AtlasLoaderFromCache.h>
#include <Tessera/Game/GraphicCache.h>

namespace tsr {

void AtlasLoaderFromCache::LoadAtlas(int index, int traits, RefCounterPtr<Texture>& texture) const {
  m_cache.CreateTexture(traits | e_TextureTrait_KeepRect, MakeAtlasTexturePath(m_basePath, index), 1u,
                        texture);
}

} // namespace tsr
