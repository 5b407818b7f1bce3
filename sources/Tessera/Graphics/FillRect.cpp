/*
 * Draws a rectangle of one color as a single quad through a primitive renderer that is made once,
 * in the constructor, with room for four vertices.
 */
#include <Tessera/Graphics/FillRect.h>
#include <Tessera/Graphics/GraphicFactory.h>
#include <Tessera/Graphics/Renderer.h>

#include <cstring>

namespace tsr {

FillRect::FillRect(Renderer& renderer, float width, float height, const Color& color)
    : m_renderer(renderer), m_width(width), m_height(height), m_params(e_Interpolation_Linear) {
  m_params.color = color;
  renderer.GetGraphicFactory().CreatePrimitiveRenderer(4, VertexStructSize(e_VertexFormat_Position),
                                                       e_VertexFormat_Position, m_primitiveRenderer);
}

RectT<float> FillRect::GetPlacementRect(bool censored) const {
  return Placement().GetRect(m_width, m_height, censored);
}

void FillRect::Render() {
  // Comes before the alpha test, so a fully transparent rectangle still takes its z position.
  UpdateZPosition(m_renderer);
  if (m_params.color.a == 0)
    return;
  const RectT<float> r = GetPlacementRect(true);
  float vertices[4][3] = {
      {r.left, r.bottom, 0}, {r.left, r.top, 0}, {r.right, r.top, 0}, {r.right, r.bottom, 0}};
  // Works on the local array, so it has to run before the copy for its changes to reach the
  // buffer.
  m_primitiveRenderer->PrepareVertices(vertices, 4, e_VertexColorFormat_RGBA);
  void* store = m_primitiveRenderer->LockVertexBuffer(0, 4, false);
  // With no buffer there is nothing to unlock, and this frame's quad is skipped.
  if (!store)
    return;
  std::memcpy(store, vertices, sizeof(vertices));
  m_primitiveRenderer->UnlockVertexBuffer();
  m_primitiveRenderer->RenderPrimitives(e_Primitive_Quads, 0, 4, m_params);
}

} // namespace tsr
