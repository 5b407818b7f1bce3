/*
 * Gathers consecutive draws with the same primitive and parameters in one vertex buffer and sends
 * them as a single draw. The vertices from m_batchStart up to m_writePosition are pending, and
 * m_key holds what to draw them with. To keep the drawing order, they are flushed before a draw
 * that does not match, a projection or modifier change, drawing by another primitive renderer, and
 * the end of the scene. CachedPrimitiveBatcher lets users of one renderer and vertex format share
 * a batcher, so their draws can merge.
 */
#include <Tessera/Graphics/GraphicFactory.h>
#include <Tessera/Graphics/PrimitiveBatcher.h>

#include <cstring>

namespace tsr {

// An empty key takes on the first draw that may be batched; later draws have to match it. A
// refusal leaves the key unchanged, so the caller can still flush with it.
bool PrimitiveBatchKey::Batch(e_Primitive primitive, const RenderingParams& params) {
  if (!IsBatched(params))
    return false;
  if (m_empty) {
    m_primitive = primitive;
    m_params = params;
    m_empty = false;
    return true;
  }
  return primitive == m_primitive && IsAppended(params);
}

void PrimitiveBatchKey::Clear() {
  // The textures are dropped as well, so an idle key does not hold on to them.
  m_empty = true;
  m_params.texture0 = nullptr;
  m_params.texture1 = nullptr;
}

PrimitiveBatcher::PrimitiveBatcher(Renderer& renderer, unsigned long vertexSize, unsigned int vertexFormat)
    : m_vertexSize(vertexSize) {
  renderer.GetGraphicFactory().CreatePrimitiveRenderer(c_Capacity, vertexSize, vertexFormat,
                                                       m_primitiveRenderer);
  m_renderer = &m_primitiveRenderer->GetRenderer();
  m_convertColors = m_primitiveRenderer->GetVertexColorFormat() != e_VertexColorFormat_RGBA;
  // Positions run up to c_Capacity, so a smaller buffer must not be written to directly.
  if (m_primitiveRenderer->GetVertexCount() >= c_Capacity)
    m_directStore = static_cast<uint8_t*>(m_primitiveRenderer->GetDirectStore());
  if (!m_convertColors)
    m_appendStore = m_directStore;
  m_renderer->AddSink(*this);
  PrimitiveRendererEvents::Instance().AddSink(*this);
}

PrimitiveBatcher::~PrimitiveBatcher() {
  m_renderer->RemoveSink(*this);
  PrimitiveRendererEvents::Instance().RemoveSink(*this);
}

void PrimitiveBatcher::Submit(e_Primitive primitive, void* vertices, unsigned long first, unsigned long count,
                              const RenderingParams& params) {
  if (params.color.a == 0)
    return;
  // Cuts a draw larger than the buffer into full pieces: 2 * c_Capacity + 4 vertices become two
  // full pieces and one of 4.
  while (count > c_Capacity) {
    RenderPrimitives(primitive, vertices, first, c_Capacity, params);
    first += c_Capacity;
    count -= c_Capacity;
  }
  if (count == 0)
    return;
  if (m_key.Batch(primitive, params)) {
    Append(vertices, first, count);
    return;
  }
  // Draws what is pending and empties the key. The second attempt then succeeds for any draw that
  // may be batched at all; the others are drawn at once.
  RenderBatched(true);
  if (m_key.Batch(primitive, params))
    Append(vertices, first, count);
  else
    RenderAtOnce(primitive, vertices, first, count, params);
}

void PrimitiveBatcher::Append(void* vertices, unsigned long first, unsigned long count) {
  // While quads are pending nobody else has drawn since our last announcement
  // (any draw would have flushed them), so it need not be repeated.
  if (m_writePosition == m_batchStart)
    PrimitiveRendererEvents::Instance().Signal(&PrimitiveRendererEventSink::OnBeforeRenderPrimitives,
                                               *m_primitiveRenderer);
  // The key is kept here, so the same batch carries on at the start of the buffer.
  if (m_writePosition + count > c_Capacity) {
    RenderBatched(false);
    m_writePosition = 0;
    m_batchStart = 0;
  }
  if (!CopyIn(vertices, first, count))
    return;
  m_writePosition += count;
}

// Submit has flushed before calling this, so nothing is pending: going back to 0 loses no
// vertices, and moving m_batchStart past the new ones leaves the batch empty.
void PrimitiveBatcher::RenderAtOnce(e_Primitive primitive, void* vertices, unsigned long first,
                                    unsigned long count, const RenderingParams& params) {
  if (m_writePosition + count > c_Capacity) {
    m_writePosition = 0;
    m_batchStart = 0;
  }
  if (!CopyIn(vertices, first, count))
    return;
  const unsigned long start = m_writePosition;
  m_writePosition += count;
  m_batchStart = m_writePosition;
  m_primitiveRenderer->RenderPrimitives(primitive, start, count, params);
}

void PrimitiveBatcher::RenderBatched(bool emptyKey) {
  if (m_writePosition != m_batchStart) {
    const unsigned long start = m_batchStart;
    // Moved before the draw, so a call that comes back here while drawing finds nothing pending
    // and does not draw the vertices twice.
    m_batchStart = m_writePosition;
    m_primitiveRenderer->RenderPrimitives(m_key.GetPrimitive(), start, m_writePosition - start,
                                          m_key.GetParams());
  }
  if (emptyKey)
    m_key.Clear();
}

void PrimitiveBatcher::OnEnd2DScene(Renderer& /*renderer*/) {
  RenderBatched(true);
  m_writePosition = 0;
  m_batchStart = 0;
}

void PrimitiveBatcher::OnBeforeProjectionChange(Renderer& /*renderer*/, unsigned int /*flags*/) {
  // The pending vertices were submitted under the old projection and have to be drawn with it.
  RenderBatched(true);
}

void PrimitiveBatcher::OnBeforeRenderModifiersChange(Renderer& /*renderer*/) {
  RenderBatched(true);
}

void PrimitiveBatcher::OnBeforeRenderPrimitives(PrimitiveRenderer& renderer) {
  // Append announces its own renderer after the key has been set; reacting to that would clear the
  // key the new vertices need.
  if (&renderer != m_primitiveRenderer.Get())
    RenderBatched(true);
}

namespace impl {

std::wstring CachedPrimitiveBatcher::GetKey(unsigned int vertexFormat) {
  return std::to_wstring(vertexFormat) + L"batcher";
}

CachedPrimitiveBatcher::CachedPrimitiveBatcher(Renderer& renderer, unsigned int vertexFormat)
    : m_renderer(renderer), m_vertexFormat(vertexFormat) {
  const std::wstring key = GetKey(vertexFormat);
  // The cast is unchecked, so nothing but a PrimitiveBatcher may be stored under this key.
  m_batcher = static_cast<PrimitiveBatcher*>(renderer.GetData(key));
  if (!m_batcher) {
    m_batcher = new PrimitiveBatcher(renderer, VertexStructSize(vertexFormat), vertexFormat);
    renderer.SetData(key, m_batcher.Get());
  }
}

CachedPrimitiveBatcher::~CachedPrimitiveBatcher() {
  // A count of 1 makes this the last user. The renderer's entry is cleared first, or a later
  // lookup would find a deleted batcher.
  if (m_batcher->GetRefCount() == 1)
    m_renderer.SetData(GetKey(m_vertexFormat), nullptr);
  m_batcher = nullptr;
}

} // namespace impl
} // namespace tsr
