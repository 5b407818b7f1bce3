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

inline void MP_Frame_WRAP::WriteQuad(const MAGIC_PARTICLE& particle,
                                     Vertex_XYZ_DiffuseColor_Texture0* v) const {
  MAGIC_VERTEX_RECTANGLE quad;
  Magic_GetParticleRectangle(&particle, m_texture, &quad);
  const uint32_t c = particle.color;
  const uint8_t r = uint8_t(c >> 16), g = uint8_t(c >> 8), b = uint8_t(c), a = uint8_t(c >> 24);
  const float left = m_texture ? m_texture->left : 0, top = m_texture ? m_texture->top : 0;
  const float right = m_texture ? m_texture->right : 1, bottom = m_texture ? m_texture->bottom : 1;
  v[0] = {quad.x1, quad.y1, 0, r, g, b, a, left, top};
  v[1] = {quad.x2, quad.y2, 0, r, g, b, a, right, top};
  v[2] = {quad.x3, quad.y3, 0, r, g, b, a, right, bottom};
  v[3] = {quad.x4, quad.y4, 0, r, g, b, a, left, bottom};
}

void MP_Frame_WRAP::Draw(MAGIC_PARTICLE* particle) {
  if (m_queued != 0 && (m_queued >= c_Vertices - 3 || m_params.texture0.Get() != m_current ||
                        m_params.destinationFactor != m_intense))
    FlushBatched();
  if (m_queued == 0) {
    m_params.texture0 = m_current;
    m_params.destinationFactor = m_intense;
  }
  WriteQuad(*particle, m_vertices + m_queued);
  m_queued += 4;
}

int MP_Frame_WRAP::DrawRemaining(uint32_t index) {
  tsr::PrimitiveBatcher& batcher = m_batcher.GetBatcher();
  int drawn = 0;
  // Quads join the open batch by being written behind it while nothing is
  // queued here and it has room; written counts what it has not taken yet.
  unsigned long room = 0, written = 0;
  Vertex_XYZ_DiffuseColor_Texture0* target = nullptr;
  while (MAGIC_PARTICLE* particle = Magic_GetNextParticle()) {
    if (particle->frame != index)
      continue;
    ++drawn;
    if (room < 4) {
      batcher.AppendWritten(written);
      written = 0;
      if (m_queued >= c_Vertices - 3)
        FlushBatched();
      if (m_queued == 0) {
        m_params.texture0 = m_current;
        m_params.destinationFactor = m_intense;
        room = batcher.GetAppendRoom(tsr::e_Primitive_Quads, m_params);
        if (room >= 4)
          target = reinterpret_cast<Vertex_XYZ_DiffuseColor_Texture0*>(batcher.GetAppendTarget());
      }
      if (room < 4) {
        Draw(particle);
        continue;
      }
    }
    WriteQuad(*particle, target);
    target += 4;
    room -= 4;
    written += 4;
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
