/*
 * Backs a Kiln vertex buffer with an engine primitive renderer and copies vertices into it,
 * dropping the extra float that Kiln may put after the position. The format is converted once, at
 * construction; the source stride and format are kept because each copy needs them to find the
 * fields.
 */
#include <Tessera/Particles/Kiln/KilnVertexBufferImpl.h>

#include <Tessera/Graphics/GraphicFactory.h>

#include <cstring>

namespace tsr {
namespace impl {

namespace {
const unsigned c_PositionBytes = 12;
// The engine's extra float right after the position.
const unsigned c_ExtraFloatEnd = 16;
const unsigned c_ParticleStride = 28;
} // namespace

KilnVertexBufferImpl::KilnVertexBufferImpl(Renderer& renderer, unsigned count, unsigned stride,
                                           unsigned format, unsigned)
    : m_format(format), m_stride(stride) {
  const unsigned converted = ConvertVertexFormat(format);
  renderer.GetGraphicFactory().CreatePrimitiveRenderer(count, VertexStructSize(converted), converted,
                                                       m_primitiveRenderer);
}

// Moves bits 3 and 4 down to 1 and 2, bits 16 and 17 down to 3 and 4, and keeps bit 0: 0x10009
// gives 1 + 2 + 8 = 11.
unsigned KilnVertexBufferImpl::ConvertVertexFormat(unsigned f) {
  return ((((f >> 3) << 1) & 7) | (f & 1) | (((f >> 16) << 3) & 0x1F));
}

int KilnVertexBufferImpl::CopyBufferSubData(void* source, unsigned offset, unsigned size, int discard) {
  if (!m_primitiveRenderer || m_stride == 0)
    return 1;
  const unsigned long vertexSize = m_primitiveRenderer->GetVertexSize();
  const bool extraFloat = (m_format & KilnParticles::KilnGraphics::VF_EXTRA_FLOAT) != 0;
  // The extra float is not copied, so a stride of 28 needs only 24 bytes in the target vertex.
  if (extraFloat ? m_stride < c_ExtraFloatEnd || m_stride - 4 > vertexSize : m_stride > vertexSize)
    return 1;
  // Offset and size come in bytes, the lock wants vertices: offset 56 at stride 28 is vertex 2. A
  // partial last vertex is dropped.
  const unsigned count = size / m_stride;
  auto* target =
      static_cast<unsigned char*>(m_primitiveRenderer->LockVertexBuffer(offset / m_stride, count, !discard));
  if (!target)
    return 1;
  const auto* from = static_cast<const unsigned char*>(source);
  if (extraFloat && m_stride == c_ParticleStride) {
    // The engine's particles: fixed sizes the compiler copies in place.
    for (unsigned i = 0; i < count; ++i, from += c_ParticleStride, target += vertexSize) {
      std::memcpy(target, from, c_PositionBytes);
      // Bytes 16 to 27 land at 12 to 23.
      std::memcpy(target + c_PositionBytes, from + c_ExtraFloatEnd, c_ParticleStride - c_ExtraFloatEnd);
    }
  } else if (extraFloat) {
    const unsigned rest = m_stride - c_ExtraFloatEnd;
    for (unsigned i = 0; i < count; ++i, from += m_stride, target += vertexSize) {
      std::memcpy(target, from, c_PositionBytes);
      std::memcpy(target + c_PositionBytes, from + c_ExtraFloatEnd, rest);
    }
  } else {
    std::memcpy(target, from, static_cast<std::size_t>(count) * m_stride);
  }
  m_primitiveRenderer->UnlockVertexBuffer();
  return 0;
}

} // namespace impl
} // namespace tsr
