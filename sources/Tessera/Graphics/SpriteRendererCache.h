#pragma once

#include <Tessera/Graphics/PrimitiveBatcher.h>
#include <Tessera/Graphics/PrimitiveRenderer.h>

namespace tsr {
namespace impl {

// The drawers the sprites of one renderer share: a batcher for plain quads
// and a two-texture primitive renderer for cross-fades. Main thread only.
class SpriteRendererCache {
public:
  struct RendererCacheData {
    int useCount = 0;
    RefCounterPtr<PrimitiveBatcher> batcher;
    RefCounterPtr<PrimitiveRenderer> primitiveRenderer;
  };

  static void GetRenderers(Renderer& renderer, PrimitiveBatcher*& batcher,
                           PrimitiveRenderer*& primitiveRenderer);
  static void ReleaseRenderers(Renderer& renderer);
};

} // namespace impl
} // namespace tsr
