#include <Tessera/Particles/Magic/MP_Frame_WRAP.h>

#include <Tessera/Particles/Magic/MP_Atlas_WRAP.h>
#include <Tessera/Particles/Magic/MP_FrameList.h>
#include <Tessera/Particles/Magic/MP_Manager.h>

#include <cstddef>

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

namespace {

// The vertex format with its colour as one word: the bytes red, green, blue,
// alpha on this little-endian machine. Quads written this way into the
// batcher's store are not stores of a character type, which may alias
// anything: the compiler keeps the kit's walk and the frame's record in
// registers across them.
struct PackedVertex {
  float x, y, z;
  uint32_t color;
  float u, v;
};
static_assert(sizeof(PackedVertex) == sizeof(Vertex_XYZ_DiffuseColor_Texture0) &&
                  offsetof(PackedVertex, color) == offsetof(Vertex_XYZ_DiffuseColor_Texture0, r) &&
                  offsetof(PackedVertex, u) == offsetof(Vertex_XYZ_DiffuseColor_Texture0, u),
              "the same layout as the vertex format");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "colour bytes in word order");

// 0xAARRGGBB as the bytes red, green, blue, alpha.
inline uint32_t VertexColor(uint32_t c) {
  return (c & 0xff00ff00u) | (c >> 16 & 0xffu) | (c & 0xffu) << 16;
}

template <class Vertex> inline void PutVertex(Vertex& v, float x, float y, uint32_t c, float tu, float tv) {
  v.x = x;
  v.y = y;
  v.z = 0;
  v.r = uint8_t(c >> 16);
  v.g = uint8_t(c >> 8);
  v.b = uint8_t(c);
  v.a = uint8_t(c >> 24);
  v.u = tu;
  v.v = tv;
}

template <> inline void PutVertex(PackedVertex& v, float x, float y, uint32_t c, float tu, float tv) {
  v = {x, y, 0, VertexColor(c), tu, tv};
}

} // namespace

template <class Vertex>
inline void MP_Frame_WRAP::WriteQuad(const MAGIC_PARTICLE& particle, const MAGIC_TEXTURE* texture,
                                     const TextureRect& t, Vertex* v) {
  MAGIC_VERTEX_RECTANGLE quad;
  Magic_GetParticleRectangle(&particle, texture, &quad);
  const uint32_t c = particle.color;
  PutVertex(v[0], quad.x1, quad.y1, c, t.left, t.top);
  PutVertex(v[1], quad.x2, quad.y2, c, t.right, t.top);
  PutVertex(v[2], quad.x3, quad.y3, c, t.right, t.bottom);
  PutVertex(v[3], quad.x4, quad.y4, c, t.left, t.bottom);
}

void MP_Frame_WRAP::Draw(MAGIC_PARTICLE* particle) {
  if (m_queued != 0 && (m_queued >= c_Vertices - 3 || m_params.texture0.Get() != m_current ||
                        m_params.destinationFactor != m_intense))
    FlushBatched();
  if (m_queued == 0) {
    m_params.texture0 = m_current;
    m_params.destinationFactor = m_intense;
  }
  WriteQuad(*particle, m_texture, GetTextureRect(), m_vertices + m_queued);
  m_queued += 4;
}

int MP_Frame_WRAP::DrawRemaining(uint32_t index) {
  tsr::PrimitiveBatcher& batcher = m_batcher.GetBatcher();
  const TextureRect rect = GetTextureRect();
  // The record does not change while the type is drawn; the kit reads it
  // from this copy, which stays in registers.
  const MAGIC_TEXTURE record = m_texture ? *m_texture : MAGIC_TEXTURE{};
  int drawn = 0;
  // Quads are written behind the open batch while it has room, and handed
  // to it when it has none. A quad handed over the ordinary way opens the
  // batch (or starts the store again). Without a store to write into, with
  // quads queued here, or without a record (never after InitFrame), they
  // queue as Draw queues them.
  const bool direct = m_texture && m_queued == 0 && batcher.HasAppendStore();
  unsigned long room = 0;
  PackedVertex* target = nullptr;
  for (;;) {
    PackedVertex* const start = target;
    MAGIC_PARTICLE* particle;
    while ((particle = Magic_GetNextParticle()) != nullptr) {
      if (particle->frame != index)
        continue;
      if (room < 4)
        break;
      WriteQuad(*particle, &record, rect, target);
      target += 4;
      room -= 4;
    }
    const unsigned long written = static_cast<unsigned long>(target - start);
    batcher.AppendWritten(written);
    drawn += static_cast<int>(written / 4);
    if (!particle)
      break;
    ++drawn;
    if (!direct) {
      Draw(particle);
      continue;
    }
    m_params.texture0 = m_current;
    m_params.destinationFactor = m_intense;
    Vertex_XYZ_DiffuseColor_Texture0 quad[4];
    WriteQuad(*particle, m_texture, rect, quad);
    batcher.RenderPrimitives(tsr::e_Primitive_Quads, quad, 0, 4, m_params);
    room = batcher.GetAppendRoom(tsr::e_Primitive_Quads, m_params);
    target = room >= 4 ? reinterpret_cast<PackedVertex*>(batcher.GetAppendTarget()) : nullptr;
  }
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
