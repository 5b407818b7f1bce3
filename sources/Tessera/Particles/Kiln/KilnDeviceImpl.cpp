/*
 * Lets the Kiln particle library draw through the framework's renderer. The state calls only
 * record blending and texture in m_params; drawing happens in RenderQuads2, which passes that
 * state on, so it must be set beforehand. Buffers and textures are recognised by dynamic cast, and
 * foreign ones are treated as absent. Zero is the result for success, and also for calls that are
 * accepted but ignored.
 */
#include <Tessera/Particles/Kiln/KilnDeviceImpl.h>

#include <Tessera/Graphics/GraphicFactory.h>
#include <Tessera/Particles/Kiln/KilnTextureImpl.h>
#include <Tessera/Particles/Kiln/KilnVertexBufferImpl.h>

namespace tsr {
namespace impl {

using namespace KilnParticles::KilnGraphics;

KilnDeviceImpl::KilnDeviceImpl(Renderer& renderer)
    : m_renderer(&renderer), m_params(e_Interpolation_Nearest) {
  // Four vertices that are not drawn here; they exist so that IsRGBA can ask for the colour
  // format.
  renderer.GetGraphicFactory().CreatePrimitiveRenderer(4, VertexStructSize(e_VertexFormat_Position),
                                                       e_VertexFormat_Position, m_probe);
}

KilnDeviceImpl::~KilnDeviceImpl() = default;

e_Blend KilnDeviceImpl::ConvertBlend(unsigned factor) {
  // The cast needs both enumerations to number these factors alike; a factor outside the range
  // becomes e_Blend_Zero.
  return factor >= e_Blend_One && factor <= e_Blend_OneMinusSrcColor ? static_cast<e_Blend>(factor)
                                                                     : e_Blend_Zero;
}

// Only the blending switch has an effect; other states are accepted and dropped.
int KilnDeviceImpl::SetRenderState(unsigned state, unsigned value) {
  if (state == RS_BLEND)
    m_params.blending = value != 0;
  return 0;
}

int KilnDeviceImpl::SetBlendFunc(EBlend source, EBlend destination) {
  m_params.sourceFactor = ConvertBlend(source);
  m_params.destinationFactor = ConvertBlend(destination);
  return 0;
}

int KilnDeviceImpl::CreateVertexBuffer2(IVertexBuffer2** out, unsigned count, unsigned stride,
                                        unsigned format, unsigned flags) {
  *out = new KilnVertexBufferImpl(*m_renderer, count, stride, format, flags);
  return 0;
}

// Index buffers are refused with a non-zero result, and the out pointer is left untouched.
int KilnDeviceImpl::CreateIndexBuffer(IIndexBuffer**, unsigned, unsigned, unsigned) {
  return 1;
}

int KilnDeviceImpl::CreateTexture(ITexture** out, CBitmap* bitmap, unsigned flags) {
  *out = new KilnTextureImpl(*m_renderer, bitmap, flags);
  return 0;
}

int KilnDeviceImpl::CreateBitmap(CBitmap** out, unsigned char* pixels, unsigned width, unsigned height,
                                 unsigned format) {
  CBitmap* bitmap = new CBitmap;
  // The pixels are not copied, so they must stay valid while the bitmap is used.
  bitmap->m_pPixels = pixels;
  bitmap->m_nWidth = width;
  bitmap->m_nHeight = height;
  bitmap->m_nFormat = format;
  *out = bitmap;
  return 0;
}

// The matrix is ignored, so it does not move the vertices.
int KilnDeviceImpl::SetWorldMatrix(float[3][4]) {
  return 0;
}

int KilnDeviceImpl::SetTexture(unsigned, ITexture* texture) {
  auto* own = dynamic_cast<KilnTextureImpl*>(texture);
  // A null texture clears the slot. The stage number is ignored: each call sets texture0.
  m_params.texture0 = own ? own->GetTexture() : nullptr;
  return 0;
}

int KilnDeviceImpl::RenderQuads2(IVertexBuffer2* buffer, unsigned firstQuad, unsigned quadCount, unsigned) {
  auto* own = dynamic_cast<KilnVertexBufferImpl*>(buffer);
  // Without a primitive renderer nothing is drawn, and the result is still 0. Quads are counted as
  // four vertices: first quad 2 and count 3 become vertex 8 and 12 vertices.
  RefCounterPtr<PrimitiveRenderer> primitives = own ? own->GetPrimitiveRenderer() : nullptr;
  if (primitives)
    primitives->RenderPrimitives(e_Primitive_Quads, firstQuad * 4ul, quadCount * 4ul, m_params);
  return 0;
}

bool KilnDeviceImpl::IsRGBA() const {
  // False also when the probe could not be created.
  return m_probe && m_probe->GetVertexColorFormat() == e_VertexColorFormat_RGBA;
}

} // namespace impl
} // namespace tsr
