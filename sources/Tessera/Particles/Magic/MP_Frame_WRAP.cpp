#include <Tessera/Particles/Magic/MP_Frame_WRAP.h>

#include <Tessera/Particles/Magic/MP_Atlas_WRAP.h>
#include <Tessera/Particles/Magic/MP_FrameList.h>
#include <Tessera/Particles/Magic/MP_Manager.h>

#include <emmintrin.h>

#include <cstddef>
#include <cstring>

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

// 0xAARRGGBB as the bytes red, green, blue, alpha: the bytes reversed
// (0xBBGGRRAA), then turned by one byte (0xAABBGGRR).
inline uint32_t VertexColor(uint32_t c) {
  const uint32_t reversed = __builtin_bswap32(c);
  return reversed >> 8 | reversed << 24;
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

// Sixteen bytes of a vertex store. Unlike __m128, which may alias anything,
// these are floats: the kit's walk stays in registers across them.
typedef float Floats4 __attribute__((vector_size(16), aligned(4)));

inline void Store(PackedVertex* v, size_t at, __m128 value) {
  *reinterpret_cast<Floats4*>(reinterpret_cast<float*>(v) + at) = value;
}

// v with its lower half from lower.
inline __m128 WithLowerHalf(__m128 v, __m128 lower) {
  return _mm_castpd_ps(_mm_move_sd(_mm_castps_pd(v), _mm_castps_pd(lower)));
}

// Unturned quads written with vector operations. Every corner is the kit's
// own (Magic_GetParticleRectangle): the same products and sums in the same
// order, a difference as the sum with the sign turned (which is what IEEE
// arithmetic defines it as), so the same bits; particles the kit draws another way (turned, or
// half sizes that are not finite and positive) are left to it.
class UnturnedQuads {
public:
  UnturnedQuads(const MAGIC_TEXTURE& record, float left, float top, float right, float bottom)
      : m_leftTop(_mm_setr_ps(left, top, 0, 0)), m_rightTop(_mm_setr_ps(right, top, 0, 0)),
        m_rightBottom(_mm_setr_ps(right, bottom, 0, 0)), m_leftBottom(_mm_setr_ps(left, bottom, 0, 0)) {
    // The kit's half height: hw, or hw by the frame's height, then by the
    // exact reciprocal of a power-of-two width or over another width. The
    // even lanes, hw, are multiplied (or divided) by 1, which keeps them.
    if (record.frame_width <= 0 || record.frame_height <= 0)
      return;
    const float height = static_cast<float>(record.frame_height);
    const uint32_t width = static_cast<uint32_t>(record.frame_width);
    m_height = _mm_setr_ps(1, height, 1, height);
    if ((width & (width - 1)) != 0) {
      m_divide = true;
      m_width = _mm_setr_ps(1, static_cast<float>(width), 1, static_cast<float>(width));
      return;
    }
    const uint32_t bits = (127u - static_cast<uint32_t>(__builtin_ctz(width))) << 23;
    float reciprocal;
    std::memcpy(&reciprocal, &bits, sizeof reciprocal);
    m_width = _mm_setr_ps(1, reciprocal, 1, reciprocal);
  }

  // Writes the quads of the coming particles of the frame while they are
  // unturned and there is room, advancing target and quads. Returns the
  // particle of the frame it stopped at, to be drawn by the caller; null at
  // the end of the walk. Out of line and without calls, so that its
  // constants stay in registers.
  MAGIC_PARTICLE* WriteRun(uint32_t index, PackedVertex*& target, unsigned long& quads) const {
    return m_divide ? WriteRun<true>(index, target, quads) : WriteRun<false>(index, target, quads);
  }

private:
  template <bool Divide>
  __attribute__((noinline)) MAGIC_PARTICLE* WriteRun(uint32_t index, PackedVertex*& target,
                                                     unsigned long& quads) const {
    // Copies that no store can reach.
    const UnturnedQuads k = *this;
    PackedVertex* v = target;
    unsigned long left = quads;
    MAGIC_PARTICLE* particle;
    while ((particle = Magic_GetNextParticle()) != nullptr) {
      if (particle->frame != index)
        continue;
      if (left == 0 || !k.Write<Divide>(*particle, v))
        break;
      v += 4;
      --left;
    }
    target = v;
    quads = left;
    return particle;
  }

  // False, writing nothing, for a particle the kit turns or whose half
  // height is not finite and positive.
  template <bool Divide> inline bool Write(const MAGIC_PARTICLE& p, PackedVertex* v) const {
    uint32_t angle;
    std::memcpy(&angle, &p.angle, sizeof angle);
    if ((angle << 1) != 0)
      return false;
    const __m128 xysa = _mm_loadu_ps(&p.x);
    // hw, hh, hw, hh.
    __m128 half = _mm_mul_ps(
        _mm_mul_ps(_mm_shuffle_ps(xysa, xysa, _MM_SHUFFLE(2, 2, 2, 2)), _mm_set1_ps(0.5f)), m_height);
    half = Divide ? _mm_div_ps(half, m_width) : _mm_mul_ps(half, m_width);
    // hh finite and positive, as the kit tests it (hh > 0 && hh <= FLT_MAX,
    // denormals not taken as zero): its bits from 1 to those of FLT_MAX, an
    // integer test off the products' path.
    const uint32_t hh = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(_mm_castps_si128(half), 4)));
    if (hh - 1 >= c_MaxBits)
      return false;
    // Two corners a vector.
    const __m128 centre = _mm_movelh_ps(xysa, xysa);
    const __m128 top = _mm_add_ps(centre, _mm_xor_ps(half, c_TopSigns));       // x1 y1 x2 y2
    const __m128 bottom = _mm_add_ps(centre, _mm_xor_ps(half, c_BottomSigns)); // x3 y3 x4 y4
    // 0, colour in the low half.
    const __m128 zc =
        _mm_castsi128_ps(_mm_slli_epi64(_mm_cvtsi32_si128(static_cast<int>(VertexColor(p.color))), 32));
    Store(v, 0, _mm_movelh_ps(top, zc));
    Store(v, 4, WithLowerHalf(top, m_leftTop));
    Store(v, 8, _mm_movelh_ps(zc, m_rightTop));
    Store(v, 12, _mm_movelh_ps(bottom, zc));
    Store(v, 16, WithLowerHalf(bottom, m_rightBottom));
    Store(v, 20, _mm_movelh_ps(zc, m_leftBottom));
    return true;
  }

  // The bits of FLT_MAX.
  static const uint32_t c_MaxBits = 0x7f7fffffu;
  // The signs of -hw -hh +hw -hh and +hw +hh -hw +hh.
  const __m128 c_TopSigns = _mm_setr_ps(-0.0f, -0.0f, 0, -0.0f);
  const __m128 c_BottomSigns = _mm_setr_ps(0, 0, -0.0f, 0);
  __m128 m_leftTop, m_rightTop, m_rightBottom, m_leftBottom;
  __m128 m_height = _mm_set1_ps(1);
  __m128 m_width = _mm_set1_ps(1);
  bool m_divide = false;
};
static_assert(offsetof(MAGIC_PARTICLE, y) == 4 && offsetof(MAGIC_PARTICLE, size) == 8 &&
                  offsetof(MAGIC_PARTICLE, angle) == 12,
              "x, y, size and angle in one load");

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
  const UnturnedQuads unturned(record, rect.left, rect.top, rect.right, rect.bottom);
  unsigned long quads = 0;
  PackedVertex* target = nullptr;
  for (;;) {
    PackedVertex* const start = target;
    MAGIC_PARTICLE* particle;
    while ((particle = unturned.WriteRun(index, target, quads)) != nullptr && quads != 0) {
      WriteQuad(*particle, &record, rect, target);
      target += 4;
      --quads;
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
    quads = batcher.GetAppendRoom(tsr::e_Primitive_Quads, m_params) / 4;
    target = quads != 0 ? reinterpret_cast<PackedVertex*>(batcher.GetAppendTarget()) : nullptr;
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
