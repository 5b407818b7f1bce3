/*
 * Implements the particle engine's device interface on top of a framework renderer. The engine
 * sets states, blending, textures and a world matrix, creates its buffers and textures through out
 * pointers, and asks for quads to be drawn from a vertex buffer. The device carries a set of
 * rendering parameters that outside code can read but not change.
 */
#pragma once

#include <Tessera/Graphics/PrimitiveRenderer.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/RenderingParams.h>

#include <KilnParticles/KilnGraphics.h>

namespace tsr {
namespace impl {

// The Kiln engine's graphics device over the framework renderer. Results:
// 0 success, 1 failure.
class KilnDeviceImpl : public KilnParticles::KilnGraphics::IDevice {
public:
  explicit KilnDeviceImpl(Renderer& renderer);
  ~KilnDeviceImpl() override;
  KilnDeviceImpl(const KilnDeviceImpl&) = delete;
  KilnDeviceImpl& operator=(const KilnDeviceImpl&) = delete;

  // Values 1 to 10 are the framework's own; anything else is zero.
  static e_Blend ConvertBlend(unsigned factor);

  // As 0 means success, a result used directly as a condition is true on failure.
  int SetRenderState(unsigned state, unsigned value) override;
  int SetBlendFunc(KilnParticles::KilnGraphics::EBlend source,
                   KilnParticles::KilnGraphics::EBlend destination) override;
  int CreateVertexBuffer2(KilnParticles::KilnGraphics::IVertexBuffer2** out, unsigned count, unsigned stride,
                          unsigned format, unsigned flags) override;
  int CreateIndexBuffer(KilnParticles::KilnGraphics::IIndexBuffer** out, unsigned count, unsigned stride,
                        unsigned flags) override;
  int CreateTexture(KilnParticles::KilnGraphics::ITexture** out, KilnParticles::KilnGraphics::CBitmap* bitmap,
                    unsigned flags) override;
  int CreateBitmap(KilnParticles::KilnGraphics::CBitmap** out, unsigned char* pixels, unsigned width,
                   unsigned height, unsigned format) override;
  // The parameter is really a pointer to the caller's rows of four floats, so the compiler does
  // not check that there are three.
  int SetWorldMatrix(float m[3][4]) override;
  int SetTexture(unsigned stage, KilnParticles::KilnGraphics::ITexture* texture) override;
  int RenderQuads2(KilnParticles::KilnGraphics::IVertexBuffer2* buffer, unsigned firstQuad,
                   unsigned quadCount, unsigned flags) override;
  bool IsRGBA() const override;

  // Refers to the member itself: later changes show through it, and it must not outlive the
  // device.
  const RenderingParams& GetRenderingParams() const { return m_params; }

private:
  // Declared before m_probe, so it is released after it.
  RefCounterPtr<Renderer> m_renderer;
  RefCounterPtr<PrimitiveRenderer> m_probe;
  RenderingParams m_params;
};

} // namespace impl
} // namespace tsr
