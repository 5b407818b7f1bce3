#pragma once

#include <Tessera/Graphics/PrimitiveRenderer.h>
#include <Tessera/Graphics/RenderingParams.h>

namespace tsr {

class Renderer;

namespace impl {

// One position-only quad over the part of the world that the renderer's
// current target shows, drawn in a plain colour.
class WorldRectFill {
public:
  explicit WorldRectFill(Renderer& renderer);

  void Fill(Renderer& renderer, const RenderingParams& params);

private:
  RefCounterPtr<PrimitiveRenderer> m_primitives;
};

} // namespace impl
} // namespace tsr
