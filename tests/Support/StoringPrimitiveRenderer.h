#pragma once
// A primitive renderer that keeps its vertices in memory of its own and
// announces every draw that shows something, like a real one; what a draw
// leaves behind is the subclass's. With a direct store the batcher writes
// into it without locking, as it does with the GL store.
#include <Tessera/Graphics/PrimitiveRenderer.h>
#include <Tessera/Graphics/Renderer.h>

#include <vector>

namespace rendertest {

class StoringPrimitiveRenderer : public tsr::PrimitiveRenderer {
public:
  StoringPrimitiveRenderer(tsr::Renderer& renderer, unsigned long count, unsigned long size, unsigned format,
                           bool directStore)
      : PrimitiveRenderer(renderer, count, size, format), m_store(count * size) {
    if (directStore)
      m_directStore = m_store.data();
  }
  tsr::e_VertexColorFormat GetVertexColorFormat() const override { return tsr::e_VertexColorFormat_RGBA; }
  void PrepareVertices(void*, unsigned long, tsr::e_VertexColorFormat) override {}
  void* LockVertexBuffer(unsigned long first, unsigned long count, bool) override {
    return first + count > m_vertexCount ? nullptr : m_store.data() + first * m_vertexSize;
  }
  void UnlockVertexBuffer() override {}
  void RenderPrimitives(tsr::e_Primitive, unsigned long first, unsigned long count,
                        const tsr::RenderingParams& p) final {
    if (count == 0 || p.color.a == 0)
      return;
    tsr::PrimitiveRendererEvents::Instance().Signal(
        &tsr::PrimitiveRendererEventSink::OnBeforeRenderPrimitives,
        static_cast<tsr::PrimitiveRenderer&>(*this));
    OnDraw(first, count, p);
  }

protected:
  // A draw that shows something, after its announcement.
  virtual void OnDraw(unsigned long first, unsigned long count, const tsr::RenderingParams& p) = 0;
  // The stored bytes from the vertex on.
  const unsigned char* Vertices(unsigned long first) const { return m_store.data() + first * m_vertexSize; }

private:
  std::vector<unsigned char> m_store;
};

} // namespace rendertest
