/*
 * Covers the world rectangle reported by the renderer with one quad, whose vertices are written
 * anew on each Fill so that they follow the current mapping.
 */
#include "Game/WorldRectFill.h"

#include <Tessera/Graphics/GraphicFactory.h>
#include <Tessera/Graphics/Renderer.h>

#include <cstring>

namespace tsr {
namespace impl {

WorldRectFill::WorldRectFill(Renderer& renderer) {
  renderer.GetGraphicFactory().CreatePrimitiveRenderer(4, VertexStructSize(e_VertexFormat_Position),
                                                       e_VertexFormat_Position, m_primitives);
}

void WorldRectFill::Fill(Renderer& renderer, const RenderingParams& params) {
  if (!m_primitives)
    return;
  RectT<float> world;
  renderer.GetMapRects(&world, nullptr);
  float vertices[4][3] = {{world.left, world.top, 0.0f},
                          {world.right, world.top, 0.0f},
                          {world.right, world.bottom, 0.0f},
                          {world.left, world.bottom, 0.0f}};
  // Works on the local array, so it has to come before the copy into the buffer.
  m_primitives->PrepareVertices(vertices, 4, e_VertexColorFormat_RGBA);
  void* store = m_primitives->LockVertexBuffer(0, 4, false);
  if (!store)
    return;
  // Copies 4 vertices of 3 floats each, 48 bytes in all, which must agree with the position-only
  // format requested in the constructor.
  std::memcpy(store, vertices, sizeof(vertices));
  m_primitives->UnlockVertexBuffer();
  m_primitives->RenderPrimitives(e_Primitive_Quads, 0, 4, params);
}

} // namespace impl
} // namespace tsr
