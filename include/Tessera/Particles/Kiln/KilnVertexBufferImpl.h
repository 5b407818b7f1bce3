#pragma once

#include <Tessera/Graphics/PrimitiveRenderer.h>
#include <Tessera/Graphics/Renderer.h>

#include <KilnParticles/KilnGraphics.h>

namespace tsr {
namespace impl {

// An engine vertex buffer held by a framework primitive renderer; vertices
// are converted to the framework's layout as they are copied in.
class KilnVertexBufferImpl : public KilnParticles::KilnGraphics::IVertexBuffer2 {
public:
  KilnVertexBufferImpl(Renderer& renderer, unsigned count, unsigned stride, unsigned format, unsigned flags);
  ~KilnVertexBufferImpl() override = default;
  KilnVertexBufferImpl(const KilnVertexBufferImpl&) = delete;
  KilnVertexBufferImpl& operator=(const KilnVertexBufferImpl&) = delete;

  // Engine vertex format to the framework's vertex flags.
  static unsigned ConvertVertexFormat(unsigned format);

  // 1 without a primitive renderer, when the lock fails, or when the engine
  // stride does not fit the framework vertex.
  int CopyBufferSubData(void* source, unsigned offset, unsigned size, int discard) override;
  PrimitiveRenderer* GetPrimitiveRenderer() const { return m_primitiveRenderer.Get(); }

private:
  RefCounterPtr<PrimitiveRenderer> m_primitiveRenderer;
  unsigned m_format;
  unsigned m_stride;
};

} // namespace impl
} // namespace tsr
