/*
 * Lends one batcher and one primitive renderer per Renderer and counts the borrowers. The first
 * GetRenderers call for a renderer creates the pair, and the ReleaseRenderers call that brings the
 * count to zero drops it, so the calls must be paired. The pointers handed out are raw and hold no
 * reference, so a borrower must not use them after its own release.
 */
#include "SpriteRendererCache.h"

#include <Tessera/Graphics/GraphicFactory.h>
#include <Tessera/Graphics/Renderer.h>

#include <map>

namespace tsr {
namespace impl {

namespace {

const unsigned c_BatchFormat = e_VertexFormat_Position | e_VertexFormat_TexCoord0;
const unsigned c_BlendFormat =
    e_VertexFormat_Position | e_VertexFormat_Diffuse | e_VertexFormat_TexCoord0 | e_VertexFormat_TexCoord1;

std::map<Renderer*, SpriteRendererCache::RendererCacheData>* g_cache = nullptr;

} // namespace

void SpriteRendererCache::GetRenderers(Renderer& renderer, PrimitiveBatcher*& batcher,
                                       PrimitiveRenderer*& primitiveRenderer) {
  if (!g_cache)
    g_cache = new std::map<Renderer*, RendererCacheData>;
  RendererCacheData& entry = (*g_cache)[&renderer];
  if (entry.useCount == 0 && !entry.batcher) {
    entry.batcher = new PrimitiveBatcher(renderer, VertexStructSize(c_BatchFormat), c_BatchFormat);
    renderer.GetGraphicFactory().CreatePrimitiveRenderer(4, VertexStructSize(c_BlendFormat), c_BlendFormat,
                                                         entry.primitiveRenderer);
  }
  ++entry.useCount;
  batcher = entry.batcher.Get();
  primitiveRenderer = entry.primitiveRenderer.Get();
}

void SpriteRendererCache::ReleaseRenderers(Renderer& renderer) {
  if (!g_cache)
    return;
  const auto found = g_cache->find(&renderer);
  if (found == g_cache->end())
    return;
  if (--found->second.useCount <= 0)
    g_cache->erase(found);
  // The map goes with its last entry, leaving nothing for static destruction; a later GetRenderers
  // call starts a new one.
  if (g_cache->empty()) {
    delete g_cache;
    g_cache = nullptr;
  }
}

} // namespace impl
} // namespace tsr
