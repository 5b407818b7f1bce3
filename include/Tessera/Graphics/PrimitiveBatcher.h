#pragma once

#include <Tessera/Graphics/PrimitiveRenderer.h>
#include <Tessera/Graphics/Renderer.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tsr {

// The parameters of the open batch.
class PrimitiveBatchKey {
public:
  PrimitiveBatchKey() : m_params(e_Interpolation_Linear) {}

  // Whether quads with these parameters may join the open batch; an empty
  // key takes them.
  bool Batch(e_Primitive primitive, const RenderingParams& params);
  bool IsAppended(const RenderingParams& p) const {
    return SameBlendingAndBlock(p, m_params) && p.frame0 == m_params.frame0;
  }
  // As params.modelView.IsUnity(), read by the bits: both zeros have no bits
  // but the sign, and 1 has one pattern.
  static bool IsBatched(const RenderingParams& params) {
    const ModelView& m = params.modelView;
    uint64_t translation, scale;
    uint32_t angle;
    std::memcpy(&translation, &m.translation, sizeof(translation));
    std::memcpy(&scale, &m.scale, sizeof(scale));
    std::memcpy(&angle, &m.angle, sizeof(angle));
    return ((translation | angle) & 0x7fffffff7fffffffu) == 0 && scale == 0x3f8000003f800000u;
  }
  void Clear();

  bool IsEmpty() const { return m_empty; }
  e_Primitive GetPrimitive() const { return m_primitive; }
  const RenderingParams& GetParams() const { return m_params; }

private:
  using P = RenderingParams;
  static const std::size_t c_BlockBytes =
      offsetof(P, texture0) + sizeof(P::texture0) - offsetof(P, sourceFactor);
  static_assert(c_BlockBytes == sizeof(P::sourceFactor) + sizeof(P::destinationFactor) +
                                    sizeof(P::interpolation) + sizeof(P::colorMode) + sizeof(P::color) +
                                    sizeof(P::texture0),
                "the compared block of RenderingParams has padding or other fields");
  static_assert(sizeof(PointT<float>) == sizeof(uint64_t) && sizeof(float) == sizeof(uint32_t),
                "a point is not two floats");
  // Whether the blending, with the padding behind it, and the block fill the
  // first 32 bytes.
  static constexpr bool c_InTwoWords = offsetof(P, blending) == 0 && sizeof(P::blending) == 1 &&
                                       offsetof(P, sourceFactor) == 4 && 4 + c_BlockBytes == 32;

  // Runs for every sprite: the fields from the blend factors to the texture
  // lie together without padding and are compared as one block.
  static bool SameBlendingAndBlock(const P& a, const P& b) {
#if defined(__SSE2__)
    if constexpr (c_InTwoWords) {
      // Two 16-byte words, less the padding behind the blending.
      const __m128i* x = reinterpret_cast<const __m128i*>(&a);
      const __m128i* y = reinterpret_cast<const __m128i*>(&b);
      const __m128i low = _mm_xor_si128(_mm_loadu_si128(x), _mm_loadu_si128(y));
      const __m128i high = _mm_xor_si128(_mm_loadu_si128(x + 1), _mm_loadu_si128(y + 1));
      const __m128i differ = _mm_or_si128(_mm_and_si128(low, _mm_set_epi32(-1, -1, -1, 0xff)), high);
      return _mm_movemask_epi8(_mm_cmpeq_epi8(differ, _mm_setzero_si128())) == 0xffff;
    }
#endif
    return a.blending == b.blending && std::memcmp(&a.sourceFactor, &b.sourceFactor, c_BlockBytes) == 0;
  }

  e_Primitive m_primitive = e_Primitive_Quads;
  RenderingParams m_params;
  bool m_empty = true;
};

// Collects consecutive quads with equal parameters and draws them in one
// call; flushes whenever anything else is about to draw, so everything is
// drawn in submission order.
class PrimitiveBatcher : public RefCounter, private RendererEventSink, private PrimitiveRendererEventSink {
public:
  static constexpr unsigned long c_Capacity = 4096;

  PrimitiveBatcher(Renderer& renderer, unsigned long vertexSize, unsigned int vertexFormat);
  ~PrimitiveBatcher() override;
  PrimitiveBatcher(const PrimitiveBatcher&) = delete;
  PrimitiveBatcher& operator=(const PrimitiveBatcher&) = delete;

  // Queues vertices first .. first + count - 1; their colours may be
  // converted in place.
  void RenderPrimitives(e_Primitive primitive, void* vertices, unsigned long first, unsigned long count,
                        const RenderingParams& params) {
    // The common case: more quads for the open batch, and room for them.
    if (count <= c_Capacity - m_writePosition && JoinsOpenBatch(primitive, params)) {
      if (CopyIn(vertices, first, count))
        m_writePosition += count;
      return;
    }
    Submit(primitive, vertices, first, count, params);
  }
  // Room in the store for count vertices that join the open batch, for the
  // caller to write in place before anything else draws; null when they
  // cannot join it, and the caller hands them to RenderPrimitives instead.
  void* ReserveVertices(e_Primitive primitive, unsigned long count, const RenderingParams& params) {
    if (count == 0 || count > GetAppendRoom(primitive, params))
      return nullptr;
    uint8_t* place = GetAppendTarget();
    AppendWritten(count);
    return place;
  }
  // Draws what is pending.
  void Flush() { RenderBatched(true); }

  // How many vertices with these parameters the caller may write straight
  // behind the open batch (at GetAppendTarget, then taken with AppendWritten)
  // with the same effect as RenderPrimitives; 0 when they would not simply
  // join it, and the caller goes through RenderPrimitives.
  unsigned long GetAppendRoom(e_Primitive primitive, const RenderingParams& params) const {
    return m_appendStore && JoinsOpenBatch(primitive, params) ? c_Capacity - m_writePosition : 0;
  }
  uint8_t* GetAppendTarget() const { return m_appendStore + m_writePosition * m_vertexSize; }
  // Whether callers may ever write behind the open batch.
  bool HasAppendStore() const { return m_appendStore != nullptr; }
  void AppendWritten(unsigned long count) { m_writePosition += count; }

  PrimitiveRenderer& GetPrimitiveRenderer() const { return *m_primitiveRenderer; }
  unsigned long GetPendingCount() const { return m_writePosition - m_batchStart; }

private:
  bool JoinsOpenBatch(e_Primitive primitive, const RenderingParams& params) const {
    // An open batch has a visible colour, so equal colours are visible too.
    return m_writePosition != m_batchStart && primitive == m_key.GetPrimitive() &&
           PrimitiveBatchKey::IsBatched(params) && m_key.IsAppended(params);
  }
  void Submit(e_Primitive primitive, void* vertices, unsigned long first, unsigned long count,
              const RenderingParams& params);
  void Append(void* vertices, unsigned long first, unsigned long count);
  void RenderAtOnce(e_Primitive primitive, void* vertices, unsigned long first, unsigned long count,
                    const RenderingParams& params);
  bool CopyIn(void* vertices, unsigned long first, unsigned long count) {
    uint8_t* source = static_cast<uint8_t*>(vertices) + first * m_vertexSize;
    if (m_convertColors)
      m_primitiveRenderer->PrepareVertices(source, count, e_VertexColorFormat_RGBA);
    if (m_directStore) {
      CopyUnits(m_directStore + m_writePosition * m_vertexSize, source, count * m_vertexSize);
      return true;
    }
    void* store = m_primitiveRenderer->LockVertexBuffer(m_writePosition, count, m_writePosition != 0);
    if (!store)
      return false;
    std::memcpy(store, source, count * m_vertexSize);
    m_primitiveRenderer->UnlockVertexBuffer();
    return true;
  }
  void RenderBatched(bool emptyKey);
  // Vertex components are 4-byte units; a plain loop beats a call for a few quads.
  static void CopyUnits(uint8_t* target, const uint8_t* source, unsigned long bytes) {
    for (unsigned long i = 0; i + 4 <= bytes; i += 4)
      std::memcpy(target + i, source + i, 4);
  }

  void OnEnd2DScene(Renderer& renderer) override;
  void OnBeforeProjectionChange(Renderer& renderer, unsigned int flags) override;
  void OnBeforeRenderModifiersChange(Renderer& renderer) override;
  void OnBeforeRenderPrimitives(PrimitiveRenderer& renderer) override;

  unsigned long m_vertexSize;
  RefCounterPtr<PrimitiveRenderer> m_primitiveRenderer;
  RefCounterPtr<Renderer> m_renderer;
  PrimitiveBatchKey m_key;
  // The pending vertices are those from m_batchStart to m_writePosition, so
  // that a quad joining the open batch moves one counter only.
  unsigned long m_writePosition = 0;
  unsigned long m_batchStart = 0;
  // Whether the store keeps colours in another byte order than the callers.
  bool m_convertColors = false;
  uint8_t* m_directStore = nullptr;
  // The direct store when callers may write into it as they are, else null.
  uint8_t* m_appendStore = nullptr;
};

namespace impl {

// One batcher per renderer and vertex format, parked in the renderer's data
// registry under "<format>batcher".
class CachedPrimitiveBatcher {
public:
  CachedPrimitiveBatcher(Renderer& renderer, unsigned int vertexFormat);
  ~CachedPrimitiveBatcher();
  CachedPrimitiveBatcher(const CachedPrimitiveBatcher&) = delete;
  CachedPrimitiveBatcher& operator=(const CachedPrimitiveBatcher&) = delete;

  PrimitiveBatcher* operator->() const { return m_batcher; }
  PrimitiveBatcher& GetBatcher() const { return *m_batcher; }
  static std::wstring GetKey(unsigned int vertexFormat);

private:
  Renderer& m_renderer;
  unsigned int m_vertexFormat;
  RefCounterPtr<PrimitiveBatcher> m_batcher;
};

} // namespace impl
} // namespace tsr
