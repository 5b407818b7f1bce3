#include <Tessera/Particles/Magic/MP_Frame_WRAP.h>

#include <Tessera/Particles/Magic/MP_Atlas_WRAP.h>
#include <Tessera/Particles/Magic/MP_FrameList.h>
#include <Tessera/Particles/Magic/MP_Manager.h>

static_assert(sizeof(Vertex_XYZ_DiffuseColor_Texture0) == 24, "vertex format 11");

MP_Frame_WRAP::MP_Frame_WRAP(MP_FrameList* list)
    : MP_Frame(list), m_batcher(list->GetManager().GetRenderer(), c_VertexFormat),
      m_params(tsr::e_Interpolation_Linear) {
  m_params.blending = true;
  m_params.sourceFactor = tsr::e_Blend_SrcAlpha;
  m_params.destinationFactor = m_intense;
}

tsr::Texture* MP_Frame_WRAP::GetTexture() const {
  MP_Manager& manager = m_list->GetManager();
  auto* atlas = static_cast<MP_Atlas_WRAP*>(manager.GetAtlas(m_list->GetAtlasIndex()));
  return atlas ? atlas->GetTexture(manager.GetRenderer()) : nullptr;
}

void MP_Frame_WRAP::BeginDraw() {
  m_current = GetTexture();
}

void MP_Frame_WRAP::EndDraw() {
  FlushBatched();
  m_current = nullptr;
}

MP_Frame_WRAP::TextureRect MP_Frame_WRAP::GetTextureRect() const {
  if (!m_texture)
    return {0, 0, 1, 1};
  return {m_texture->left, m_texture->top, m_texture->right, m_texture->bottom};
}

inline void MP_Frame_WRAP::WriteQuad(const MAGIC_PARTICLE& particle, const TextureRect& t,
                                     Vertex_XYZ_DiffuseColor_Texture0* v) const {
  MAGIC_VERTEX_RECTANGLE quad;
  Magic_GetParticleRectangle(&particle, m_texture, &quad);
  const uint32_t c = particle.color;
  const uint8_t r = uint8_t(c >> 16), g = uint8_t(c >> 8), b = uint8_t(c), a = uint8_t(c >> 24);
  v[0] = {quad.x1, quad.y1, 0, r, g, b, a, t.left, t.top};
  v[1] = {quad.x2, quad.y2, 0, r, g, b, a, t.right, t.top};
  v[2] = {quad.x3, quad.y3, 0, r, g, b, a, t.right, t.bottom};
  v[3] = {quad.x4, quad.y4, 0, r, g, b, a, t.left, t.bottom};
}

void MP_Frame_WRAP::Draw(MAGIC_PARTICLE* particle) {
  if (m_queued != 0 && (m_queued >= c_Vertices - 3 || m_params.texture0.Get() != m_current ||
                        m_params.destinationFactor != m_intense))
    FlushBatched();
  if (m_queued == 0) {
    m_params.texture0 = m_current;
    m_params.destinationFactor = m_intense;
  }
  WriteQuad(*particle, GetTextureRect(), m_vertices + m_queued);
  m_queued += 4;
}

int MP_Frame_WRAP::DrawRemaining(uint32_t index) {
  tsr::PrimitiveBatcher& batcher = m_batcher.GetBatcher();
  const TextureRect rect = GetTextureRect();
  int drawn = 0;
  // Quads are written behind the open batch while it has room; written
  // counts those it has not taken yet. A quad handed over the ordinary way
  // opens the batch (or starts the store again). Without a store to write
  // into, or with quads queued here, they queue as Draw queues them.
  const bool direct = m_queued == 0 && batcher.HasAppendStore();
  unsigned long room = 0, written = 0;
  Vertex_XYZ_DiffuseColor_Texture0* target = nullptr;
  while (MAGIC_PARTICLE* particle = Magic_GetNextParticle()) {
    if (particle->frame != index)
      continue;
    ++drawn;
    if (room >= 4) {
      WriteQuad(*particle, rect, target);
      target += 4;
      room -= 4;
      written += 4;
      continue;
    }
    batcher.AppendWritten(written);
    written = 0;
    if (!direct) {
      Draw(particle);
      continue;
    }
    m_params.texture0 = m_current;
    m_params.destinationFactor = m_intense;
    Vertex_XYZ_DiffuseColor_Texture0 quad[4];
    WriteQuad(*particle, rect, quad);
    batcher.RenderPrimitives(tsr::e_Primitive_Quads, quad, 0, 4, m_params);
    room = batcher.GetAppendRoom(tsr::e_Primitive_Quads, m_params);
    if (room >= 4)
      target = reinterpret_cast<Vertex_XYZ_DiffuseColor_Texture0*>(batcher.GetAppendTarget());
  }
  batcher.AppendWritten(written);
  if (m_queued == 0)
    m_params.texture0 = nullptr;
  return drawn;
}

void MP_Frame_WRAP::FlushBatched() {
  if (m_queued == 0)
    return;
  m_batcher->RenderPrimitives(tsr::e_Primitive_Quads, m_vertices, 0, static_cast<unsigned long>(m_queued),
                              m_params);
  m_params.texture0 = nullptr;
  m_queued = 0;
}
